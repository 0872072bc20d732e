/*
 * Keeps file transfer tasks as rows of a SQLite file in the documents folder, so progress outlives
 * the process. Callers take the shared connection, turn a table name and a {T} pattern into SQL,
 * then run it with bound values; a refused name or failed statement comes back as an empty
 * optional or false, not an exception. Rows are read as text and mapped by column name to records.
 * Encryption keys take a side path: sealing puts the key in the secure key store and yields a
 * prefixed handle for the column, reading a record resolves it, and releasing clears the columns
 * before removing the entries.
 */
#include "VQ.IOS.SDK/VQFileTransferDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "foundation/SecureKeyStore.h"
#include "foundation/Text.h"

namespace {

// A key column holding this prefix names an entry of the secure key store.
constexpr std::string_view kKeyHandlePrefix = "vqks:";

// One open database per runtime (its home folder), closed when the runtime goes.
struct SharedDatabase {
    std::shared_ptr<VQFileTransferDatabase> db;
};

// Returns a reference into the current runtime's attachment, so assigning or resetting it changes
// what the next sharedDatabase() call finds.
std::shared_ptr<VQFileTransferDatabase>& sharedSlot() {
    return fnd::Runtime::current().attached<SharedDatabase>().db;
}

// Finalizes on every return path, including a prepare that fails halfway. Finalizing null does
// nothing, and a connection with an unfinalized statement would refuse to close.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Compiles the first statement in sql and binds params in order, all as text. On false, out may
// still hold a compiled statement, which its destructor releases.
bool prepare(sqlite3* db, const std::string& sql, const std::vector<std::string>& params, Statement& out) {
    if (!db ||
        sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &out.stmt, nullptr) != SQLITE_OK) {
        return false;
    }
    // SQLite would treat an unbound parameter as NULL and run anyway, so a count mismatch is
    // refused here.
    if (sqlite3_bind_parameter_count(out.stmt) != static_cast<int>(params.size())) return false;
    for (size_t i = 0; i < params.size(); ++i) {
        // Parameter numbers start at 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so params
        // need not outlive the call.
        if (sqlite3_bind_text(out.stmt, static_cast<int>(i + 1), params[i].data(),
                              static_cast<int>(params[i].size()), SQLITE_TRANSIENT) != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<std::string>& VQFileTransferDatabase::columns() {
    // The order is that of the created table, and recordFromRow looks values up by these exact
    // spellings: a name changed in one place only reads back as an empty string. A column added
    // here reaches newly created tables, not ones already in a file.
    static const std::vector<std::string> kColumns = {"id",
                                                      "protocolversion",
                                                      "encrytype",
                                                      "user",
                                                      "isdefault",
                                                      "devicetoken",
                                                      "guid",
                                                      "modulecode",
                                                      "compresstype",
                                                      "filetype",
                                                      "filesize",
                                                      "datapacketcount",
                                                      "datapacketcurrent",
                                                      "offset",
                                                      "status",
                                                      "dynamickey",
                                                      "defaultkey",
                                                      "posturlstring",
                                                      "uploadfilepath",
                                                      "downloadfilepath",
                                                      "tempfilepath",
                                                      "tasktpye",
                                                      "tablename",
                                                      "packetlength"};
    return kColumns;
}

std::shared_ptr<VQFileTransferDatabase> VQFileTransferDatabase::sharedDatabase() {
    auto& shared = sharedSlot();
    const std::string path = fnd::pathJoin(fnd::documentsDirectory(), kFileName);
    // The path is compared because the documents folder can differ from the one the open
    // connection was made for; in that case the slot lets go of the old connection and a new one
    // is opened.
    if (shared && shared->path() == path) return shared;
    shared.reset();
    // The rows name the user's files; the log files take the database file's mode.
    if (!fnd::files::exists(path)) fnd::files::createEmpty(path, fnd::files::Privacy::Private);
    // Also tightens files that already existed with a wider mode. The result is ignored, since the
    // two log files may not exist yet.
    for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((path + suffix).c_str(), 0600);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A failed open can still hand back a handle, which has to be closed. The slot stays
        // empty, so the next call tries again.
        sqlite3_close(db);
        fnd::log("数据库打开失败");
        return nullptr;
    }
    // Progress is written after every packet; a write-ahead log keeps that to one sync per
    // checkpoint. A progress row lost to a power cut only makes a packet go again.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    shared = std::make_shared<VQFileTransferDatabase>(db, path);
    return shared;
}

// Drops only the slot's reference; the connection closes once the last caller holding the pointer
// releases it.
void VQFileTransferDatabase::closeShared() {
    sharedSlot().reset();
}

// Takes ownership of the open handle, which the destructor closes.
VQFileTransferDatabase::VQFileTransferDatabase(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)) {}

VQFileTransferDatabase::~VQFileTransferDatabase() {
    sqlite3_close(db_);
}

// A table name can't be bound as a parameter, so this fixed list is what keeps arbitrary text out
// of the SQL that statement() assembles.
bool VQFileTransferDatabase::isTableName(std::string_view table) {
    return table == "upload" || table == "download" || table == "unity";
}

// Replaces each {T} with the quoted name: "SELECT * FROM {T}" for upload becomes SELECT * FROM
// "upload". Values belong in ? parameters, not in the pattern.
std::optional<std::string> VQFileTransferDatabase::statement(std::string_view table,
                                                             std::string_view pattern) {
    if (!isTableName(table)) return std::nullopt;
    return fnd::replaceAll(pattern, "{T}", "\"" + std::string(table) + "\"");
}

// The text starts "id INTEGER PRIMARY KEY AUTOINCREMENT, protocolversion TEXT, ...". There is no
// IF NOT EXISTS, so running it on an existing table fails.
std::optional<std::string> VQFileTransferDatabase::createTableStatement(std::string_view table) {
    std::string cols;
    for (const auto& c : columns()) {
        if (!cols.empty()) cols += ", ";
        cols += c;
        if (c == "id") {
            cols += " INTEGER PRIMARY KEY AUTOINCREMENT";
        } else if (c == "status") {
            // SQLite gives TXT numeric affinity, unlike TEXT: a status bound as "1" is stored as
            // the integer 1 and still reads back as "1", but "01" would also come back as "1".
            cols += " TXT";  // files made by this layout declare it so
        } else {
            cols += " TEXT";
        }
    }
    return statement(table, "CREATE TABLE {T} (" + cols + ")");
}

bool VQFileTransferDatabase::execute(const std::string& sql, const std::vector<std::string>& params) {
    Statement s;
    if (!prepare(db_, sql, params, s)) return false;
    int rc;
    // Rows are discarded, so a statement that returns some still runs to its end. True means it
    // completed, even if an UPDATE matched no row.
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

std::optional<std::vector<VQFileTransferDatabase::Row>> VQFileTransferDatabase::query(
    const std::string& sql, const std::vector<std::string>& params) {
    Statement s;
    if (!prepare(db_, sql, params, s)) return std::nullopt;
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        Row row;
        const int n = sqlite3_column_count(s.stmt);
        for (int i = 0; i < n; ++i) {
            // The text is fetched before its length, because the byte count then refers to the
            // converted UTF-8 form. NULL becomes an empty string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, i));
            const int len = sqlite3_column_bytes(s.stmt, i);
            row[sqlite3_column_name(s.stmt, i)] =
                text ? std::string(text, static_cast<size_t>(len)) : std::string();
        }
        rows.push_back(std::move(row));
    }
    // An error partway drops the rows already read, so callers see a complete result or none.
    if (rc != SQLITE_DONE) return std::nullopt;
    return rows;
}

// No row, a NULL value and a failed statement all give nullopt.
std::optional<std::string> VQFileTransferDatabase::firstValue(const std::string& sql,
                                                              const std::vector<std::string>& params) {
    Statement s;
    if (!prepare(db_, sql, params, s)) return std::nullopt;
    if (sqlite3_step(s.stmt) != SQLITE_ROW) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    if (!text) return std::nullopt;
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
}

// A column missing from the row gives an empty field. The two key fields hold the resolved keys
// rather than the stored handles, so writing them back needs sealKey again.
FileTaskRecord VQFileTransferDatabase::recordFromRow(const Row& row) {
    auto get = [&](const char* name) {
        auto it = row.find(name);
        return it == row.end() ? std::string() : it->second;
    };
    FileTaskRecord r;
    r.id = get("id");
    r.protocolversion = get("protocolversion");
    r.encrytype = get("encrytype");
    r.user = get("user");
    r.isdefault = get("isdefault");
    r.devicetoken = get("devicetoken");
    r.guid = get("guid");
    r.modulecode = get("modulecode");
    r.compresstype = get("compresstype");
    r.filetype = get("filetype");
    r.filesize = get("filesize");
    r.datapacketcount = get("datapacketcount");
    r.datapacketcurrent = get("datapacketcurrent");
    r.offset = get("offset");
    r.status = get("status");
    r.dynamickey = openKey(get("dynamickey"));
    r.defaultkey = openKey(get("defaultkey"));
    r.posturlstring = get("posturlstring");
    r.uploadfilepath = get("uploadfilepath");
    r.downloadfilepath = get("downloadfilepath");
    r.tempfilepath = get("tempfilepath");
    r.tasktpye = get("tasktpye");
    r.tablename = get("tablename");
    r.packetlength = get("packetlength");
    return r;
}

// If several rows share the guid, the one with the lowest id wins.
std::optional<FileTaskRecord> VQFileTransferDatabase::record(std::string_view table,
                                                             const std::string& guid) {
    auto sql = statement(table, "SELECT * FROM {T} WHERE guid = ? ORDER BY id LIMIT 1");
    if (!sql) return std::nullopt;
    auto rows = query(*sql, {guid});
    if (!rows || rows->empty()) return std::nullopt;
    return recordFromRow(rows->front());
}

// A refused table name or failed query gives an empty list, just as an empty table does.
std::vector<FileTaskRecord> VQFileTransferDatabase::records(std::string_view table) {
    std::vector<FileTaskRecord> out;
    auto sql = statement(table, "SELECT * FROM {T} ORDER BY id");
    if (!sql) return out;
    auto rows = query(*sql, {});
    if (!rows) return out;
    for (const auto& row : *rows) out.push_back(recordFromRow(row));
    return out;
}

// Returns the text to store in the key column. Each call creates an entry under a new handle, so
// replacing a column's value leaves the old entry in place until forgetKey gets the old column
// text.
std::string VQFileTransferDatabase::sealKey(const std::string& key) {
    if (key.empty()) return {};
    fnd::SecureKeyStore store;
    const std::string handle = fnd::SecureKeyStore::newHandle();
    if (!store.put(handle, key)) {
        // Never fall back to the plain key: the task then resumes without it.
        fnd::sdkLog("VQFileTransferDatabase", "sealKey", "提示：密钥保存失败");
        return {};
    }
    return std::string(kKeyHandlePrefix) + handle;
}

// A column without the prefix is returned as the key itself. With it, "vqks:ab12" looks up "ab12",
// and an entry that can't be read gives an empty key.
std::string VQFileTransferDatabase::openKey(const std::string& column) {
    if (!fnd::hasPrefix(column, kKeyHandlePrefix)) return column;
    fnd::SecureKeyStore store;
    return store.get(column.substr(kKeyHandlePrefix.size())).value_or(std::string());
}

void VQFileTransferDatabase::forgetKey(const std::string& column) {
    if (!fnd::hasPrefix(column, kKeyHandlePrefix)) return;
    fnd::SecureKeyStore store;
    store.remove(column.substr(kKeyHandlePrefix.size()));
}

// Covers every row with this guid, not just the first. The handles are read before the update,
// which erases the only copy the table has; no matching row still counts as success.
bool VQFileTransferDatabase::releaseKeys(std::string_view table, const std::string& guid) {
    auto select = statement(table, "SELECT dynamickey, defaultkey FROM {T} WHERE guid = ?");
    auto clear = statement(table, "UPDATE {T} SET dynamickey = '', defaultkey = '' WHERE guid = ?");
    if (!select || !clear) return false;
    auto rows = query(*select, {guid});
    if (!rows) return false;
    // The columns go first: a row must never name an entry that is already gone.
    if (!execute(*clear, {guid})) return false;
    for (const auto& row : *rows) {
        forgetKey(row.at("dynamickey"));
        forgetKey(row.at("defaultkey"));
    }
    return true;
}
