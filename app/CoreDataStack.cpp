/*
 * Opens an SQLite file as the store, writes a metadata row for the model's version and turns
 * SQLite failures into StoreError values. open() hands the handle to the coordinator object before
 * it checks any result, so every early return closes the file through the destructor. The caller
 * gets the store, or null with the error filled in when a place for it was passed.
 */
#include "app/CoreDataStack.h"

#include <sqlite3.h>

#include "foundation/Format.h"

namespace coredata {

namespace {

constexpr const char* kSqliteDomain = "SQLiteErrorDomain";

StoreError sqliteError(sqlite3* db, int rc) {
    StoreError e;
    e.domain = kSqliteDomain;
    e.code = rc;
    e.userInfo["description"] = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return e;
}

}  // namespace

std::string StoreError::describe() const {
    return fnd::format("Error Domain=%@ Code=%ld \"%@\"", domain, code,
                       userInfo.contains("description") ? userInfo["description"] : fnd::Value(""));
}

PersistentStoreCoordinator::~PersistentStoreCoordinator() {
    if (db_) sqlite3_close(db_);
}

std::shared_ptr<PersistentStoreCoordinator> PersistentStoreCoordinator::open(const ManagedObjectModel& model,
                                                                             const std::string& path,
                                                                             StoreError* error) {
    auto store = std::make_shared<PersistentStoreCoordinator>();
    store->path_ = path;
    int rc = sqlite3_open_v2(path.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The message is read while store still owns the handle, which is closed only as open()
    // returns.
    auto fail = [&](int code) {
        if (error) *error = sqliteError(store->db_, code);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // The metadata table tells our store apart from any other file; a foreign or damaged file
    // fails here and is left as it is.
    const char* schema =
        "CREATE TABLE IF NOT EXISTS Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_MODEL TEXT NOT NULL);";
    rc = sqlite3_exec(store->db_, schema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_stmt* stmt = nullptr;
    // OR IGNORE keeps the row an earlier start wrote for this version, so opening again is no
    // error.
    rc =
        sqlite3_prepare_v2(store->db_, "INSERT OR IGNORE INTO Z_METADATA (Z_VERSION, Z_MODEL) VALUES (?, ?);",
                           -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_bind_int(stmt, 1, model.version);
    sqlite3_bind_text(stmt, 2, model.name.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(stmt);
    // Finalized before rc is checked, because sqlite3_close refuses a handle that still has a
    // statement.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return fail(rc);
    return store;
}

bool PersistentStoreCoordinator::commit(StoreError* error) {
    // The transaction is empty, but BEGIN IMMEDIATE takes the write lock, so a store locked by
    // another writer is reported.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE; COMMIT;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    if (error) *error = sqliteError(db_, rc);
    return false;
}

}  // namespace coredata
