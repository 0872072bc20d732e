// libFuzzer target: rows read back from the app's SQLite files. The input's lines are the
// values of one file-task row, written into a fresh task table with bound parameters and read
// back through the database's readers; then the input, as a whole file, is opened as the
// app's object store, which must leave a file that is not ours as it was.

#include <sqlite3.h>

#include <string>
#include <vector>

#include "VQ.IOS.SDK/VQFileTransferDatabase.h"
#include "app/CoreDataStack.h"
#include "foundation/Files.h"
#include "fuzz/FuzzRuntime.h"

namespace {

using fuzz::require;

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t end = text.find('\n', from);
        out.emplace_back(
            text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    return out;
}

void taskRows(std::string_view text) {
    const std::string path = fuzz::Home::get().path("Documents/fuzz-tasks.db");
    fnd::files::remove(path);
    sqlite3* db = nullptr;
    require(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
            SQLITE_OK);
    VQFileTransferDatabase database(db, path);
    const auto create = VQFileTransferDatabase::createTableStatement("upload");
    require(create && database.execute(*create, {}));

    // Every column but the row id, which SQLite numbers.
    std::vector<std::string> columns;
    for (const auto& c : VQFileTransferDatabase::columns())
        if (c != "id") columns.push_back(c);
    std::vector<std::string> values = lines(text);
    values.resize(columns.size());
    std::string sql = "INSERT INTO upload (";
    std::string marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? "," : "") + columns[i];
        marks += i ? ",?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    if (database.execute(sql, values)) {
        const auto all = database.records("upload");
        for (const auto& record : all) {
            database.record("upload", record.guid);
            database.releaseKeys("upload", record.guid);
        }
    }
    if (auto rows = database.query("SELECT * FROM upload", {}))
        for (const auto& row : *rows) VQFileTransferDatabase::recordFromRow(row);
    fnd::files::remove(path);
}

void objectStore(std::string_view bytes) {
    const std::string path = fuzz::Home::get().path("Documents/fuzz-store.sqlite");
    require(fnd::files::writeAtomic(path, std::string(bytes)));
    coredata::StoreError error;
    auto store = coredata::PersistentStoreCoordinator::open({"VOLMA", 1}, path, &error);
    if (store) {
        store->commit(&error);
    } else {
        error.describe();
    }
    store.reset();
    fnd::files::remove(path);
    fnd::files::remove(path + "-journal");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    taskRows(text);
    objectStore(text);
    fuzz::endInput();
    return 0;
}
