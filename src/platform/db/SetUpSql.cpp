/*
 * Opens a fresh connection for each call, runs the SQL on it and closes it when the call returns
 * or throws.
 */
#include "platform/db/SetUpSql.h"

#include <sqlite3.h>

#include "platform/db/Error.h"
#include "platform/db/Statement.h"

namespace vb::db {

namespace {
struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const std::filesystem::path& file, bool create = false) {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            // The message belongs to the handle, so it is copied before the close. The destructor
            // does not run when a constructor throws, hence the close here.
            std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw Error("Cannot open " + file.string() + ": " + why);
        }
        sqlite3_busy_timeout(db, 2000);
    }
    ~Connection() { sqlite3_close(db); }
};
}  // namespace

void runSetUpSql(const std::filesystem::path& file, const std::string& sql, bool create) {
    Connection c(file, create);
    execute(c.db, sql, "Set-up SQL failed");
}

std::optional<std::string> queryFirstValue(const std::filesystem::path& file, const std::string& sql) {
    Connection c(file);
    // Declared after the connection, so it is finalised before the connection closes.
    Statement st(c.db, sql, "Query failed");
    if (!st.step()) return std::nullopt;
    return st.isNull(0) ? std::string() : st.text(0);
}

}  // namespace vb::db
