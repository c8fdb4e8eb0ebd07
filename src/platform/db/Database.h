#pragma once
// The settings database file: one SQLite connection, opened shared and read-write, its layout
// check, and its transactions. Rows are read and written through data controls.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/Schema.h"
#include "platform/db/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vb::sys {
class SecretBox;
}

namespace vb::db {

class DataControl;
class StatementBounds;

// A row as stored: its hidden row id and its values in the order of the table's fields.
struct StoredRow {
    std::int64_t rowid = 0;
    std::vector<Value> values;
};

class Database {
public:
    // Throws db::Error when the file is missing or is not a database. `secrets` protects the
    // stored FTP passwords; without it a protected password can be neither read nor written.
    // The file and any journal beside it lose every right of group and others first: they
    // hold the settings and the protected passwords. The Database must outlive the data
    // controls on it.
    // The file may have been made to harm: nothing of its own runs (no view, trigger or
    // function of its schema), no value is longer than the widest field, and every statement
    // stops past a bound of steps and memory, so a read fails rather than hangs or fills the
    // memory.
    static std::unique_ptr<Database> open(const std::filesystem::path& hostPath, const sys::SecretBox* secrets);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const sys::SecretBox* secrets() const { return secrets_; }

    // Checks every table and field the program uses (a table is an object of type table, never
    // a view of that name), their kinds, that every row reads within the bounds and each text
    // within its field's width, that GeneralSettings and RevisionInfo hold a row, and the whole
    // file's integrity, and that the file takes a write (one rolled back: nothing of the file
    // changes). Throws db::Error listing every problem found.
    void validate() const;

    // From now on every write fails as on a file that cannot be written (a read-only mount, a
    // full disk), or works again: for the tests and the scenario runner, which meet such a file
    // while the program runs. The program itself never calls it.
    void failWrites(bool fail);

    // One transaction at a time. A failure between begin and commit must be rolled back by
    // the caller before it goes on; Transaction below does that by itself.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // Stores protected each secret field that still holds a clear value (written into the file
    // by hand, or by an older program); a protected value is left as it stands, so none is
    // protected twice. Each value on its own: one that does not fit its field once protected
    // stays as it was and the others go on. Returns how many were protected. Throws db::Error,
    // and changes nothing, when a clear value waits and there is no user key.
    int protectClearSecrets();

    // The rows of `table` in their presented order. Throws db::Error naming the settings
    // database when they cannot be read whole: a damaged page, a value past its field's width,
    // a table past the bounds. Never an empty or a partial table in their place.
    std::vector<StoredRow> readRows(const TableSpec& table) const;

    // Taken before rows are read: the same mark later means nothing has been written to the
    // file since, through this connection or any other, and no transaction was rolled back.
    struct ChangeMark {
        std::int64_t ours = 0;    // rows this connection has inserted, changed or deleted
        std::int64_t theirs = 0;  // what the file says of other connections' commits
        std::int64_t rollbacks = 0;
        bool operator==(const ChangeMark&) const = default;
    };
    ChangeMark changeMark() const;
    // Writes the given fields (index into table.fields, value as valueForField gives it, secrets
    // already protected) of one row. Throws db::Error, and writes nothing, when a value does
    // not fit, the row is gone or the file cannot be written; its message names the file and
    // the fields.
    void writeRow(const TableSpec& table, std::int64_t rowid, const std::vector<std::pair<int, Value>>& fields);

private:
    friend class DataControl;
    Database(sqlite3* db, std::filesystem::path path, const sys::SecretBox* secrets);
    void attach(DataControl* control);
    void detach(DataControl* control);
    // The statement for `sql`, prepared at its first use and kept while the file is open.
    // Throws db::Error with `context` when it does not prepare.
    sqlite3_stmt* prepared(const std::string& sql, const std::string& context) const;
    // The rows as readRows gives them; throws db::Error saying what is wrong with the table.
    std::vector<StoredRow> readTable(const TableSpec& table) const;
    // What is wrong with the file's table, when it is not one of the program's tables as
    // validate() checks them; empty when it is.
    std::vector<std::string> layoutProblems(const TableSpec& table) const;
    // Empty when SQLite's check of the whole file finds nothing wrong.
    std::string integrityProblem() const;
    // Empty when the file takes a write.
    std::string writeProblem() const;

    sqlite3* db_;
    std::unique_ptr<StatementBounds> bounds_;  // armed afresh for every operation
    std::filesystem::path path_;
    const sys::SecretBox* secrets_;
    bool inTransaction_ = false;
    std::int64_t rollbacks_ = 0;
    std::vector<DataControl*> controls_;  // told of commit and rollback, so their rows follow
    mutable std::unordered_map<std::string, sqlite3_stmt*> prepared_;
    mutable std::unordered_map<const TableSpec*, std::string> selects_;  // each table's SELECT
};

// Begins a transaction; rolls it back when it goes out of scope without commit().
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace vb::db
