/*
 * Wraps the life of one SQLite statement: prepare or borrow it, bind its parameters, step through
 * the rows and read columns of the current row. SQLite numbers parameters from 1 but columns from
 * 0. Failures to prepare, step or execute become Error with the caller's context in front.
 */
#include "platform/db/Statement.h"

#include "platform/db/Error.h"

namespace vb::db {

Statement::Statement(sqlite3* db, std::string_view sql, const std::string& context) : db_(db), context_(context) {
    if (int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr); rc != SQLITE_OK) {
        std::string message = context_ + ": " + sqlite3_errmsg(db);
        sqlite3_finalize(stmt_);
        throw Error(message, rc);
    }
}

Statement::Statement(sqlite3* db, sqlite3_stmt* prepared, const std::string& context)
    : db_(db), stmt_(prepared), owned_(false), context_(context) {}

Statement::~Statement() {
    if (owned_) {
        sqlite3_finalize(stmt_);
        return;
    }
    // A borrowed statement goes back to its owner ready for reuse: the reset ends any unfinished
    // read, and clearing the bindings, which a reset leaves in place, keeps old values out of the
    // next run.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::bindNull(int index) { sqlite3_bind_null(stmt_, index); }

void Statement::bindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text need not outlive this
    // call.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Statement::bindInt(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // SQLite's messages name the failed constraint, never the value.
    throw Error(context_ + ": " + sqlite3_errmsg(db_), rc);
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

int Statement::type(int column) const { return sqlite3_column_type(stmt_, column); }

std::string Statement::text(int column) const {
    // The text is fetched before its size, because fetching may convert the value and the size
    // must be that of the result. Using the size also keeps any NUL inside the text.
    auto p = sqlite3_column_text(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

void execute(sqlite3* db, const std::string& sql, const std::string& context) {
    char* err = nullptr;
    // Stops at the first statement that fails; what earlier ones did stays unless the SQL runs in
    // a transaction.
    if (int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err); rc != SQLITE_OK) {
        std::string message = context + ": " + (err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw Error(message, rc);
    }
}

std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        // A quote inside the name is doubled, so a"b becomes "a""b".
        if (c == '"') out += '"';
    }
    return out + "\"";
}

}  // namespace vb::db
