#pragma once
// The file-task database: one SQLite connection to Documents/VQFileTransferDatabase.db shared by
// every transfer and task manager, used from the main thread only. Each task table ("upload",
// "download", "unity") holds one FileTaskRecord row per task.
//
// Every value goes in as a bound parameter; a table name only becomes part of a statement after
// it was checked against the three names. The two AES keys of a row live in the secure key store:
// the row keeps a handle to each. A row written with a plain key is still read.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// One task row, every column as text ("nil" is the three-letter text, not a null).
struct FileTaskRecord {
    std::string id;
    std::string protocolversion;
    std::string encrytype;
    std::string user;
    std::string isdefault;
    std::string devicetoken;
    std::string guid;
    std::string modulecode;
    std::string compresstype;
    std::string filetype;
    std::string filesize;
    std::string datapacketcount;
    std::string datapacketcurrent;
    std::string offset;
    std::string status;
    std::string dynamickey;  // the key itself, opened from the key store
    std::string defaultkey;  // the key itself, opened from the key store
    std::string posturlstring;
    std::string uploadfilepath;
    std::string downloadfilepath;
    std::string tempfilepath;
    std::string tasktpye;
    std::string tablename;
    std::string packetlength;
};

class VQFileTransferDatabase {
  public:
    using Row = std::map<std::string, std::string>;

    static constexpr const char* kFileName = "VQFileTransferDatabase.db";
    // The column layout of every task table, in order.
    static const std::vector<std::string>& columns();

    // The shared connection, opened on first use; null when opening fails (the next call tries
    // again). Main thread only.
    static std::shared_ptr<VQFileTransferDatabase> sharedDatabase();
    // Closes the shared connection (as the end of the process would); the next use reopens it.
    static void closeShared();

    explicit VQFileTransferDatabase(sqlite3* db, std::string path);
    ~VQFileTransferDatabase();
    VQFileTransferDatabase(const VQFileTransferDatabase&) = delete;
    VQFileTransferDatabase& operator=(const VQFileTransferDatabase&) = delete;

    sqlite3* database() const { return db_; }
    const std::string& path() const { return path_; }

    // True for "upload", "download" and "unity" only.
    static bool isTableName(std::string_view table);
    // The statement with every "{T}" replaced by the quoted table name; nothing when the name is
    // not one of the three, so no statement is ever built from another text.
    static std::optional<std::string> statement(std::string_view table, std::string_view pattern);
    // CREATE TABLE with the task layout (fails when the table exists).
    static std::optional<std::string> createTableStatement(std::string_view table);

    // Runs a statement with text parameters bound in order.
    bool execute(const std::string& sql, const std::vector<std::string>& params);
    // Runs a query with bound parameters; every row with its columns by name (null as "").
    std::optional<std::vector<Row>> query(const std::string& sql, const std::vector<std::string>& params);
    // The first column of the first row; nothing when there is no row or the query fails.
    std::optional<std::string> firstValue(const std::string& sql, const std::vector<std::string>& params);

    // ---- the task rows ----
    // The row of a guid in a table (the first one by id); nothing when none.
    std::optional<FileTaskRecord> record(std::string_view table, const std::string& guid);
    std::vector<FileTaskRecord> records(std::string_view table);
    static FileTaskRecord recordFromRow(const Row& row);

    // ---- the key columns ----
    // The column text for a key: a handle into the secure key store ("" stays "").
    static std::string sealKey(const std::string& key);
    // The key a column text names; a text that is no handle is a plain key of an older row.
    static std::string openKey(const std::string& column);
    // Drops the key-store entries a column text names (no-op for plain or empty texts).
    static void forgetKey(const std::string& column);
    // Frees the key-store entries of a guid's rows and empties their key columns, for a task that
    // will never be sent again (finished). True when the columns were emptied.
    bool releaseKeys(std::string_view table, const std::string& guid);

  private:
    sqlite3* db_ = nullptr;
    std::string path_;
};
