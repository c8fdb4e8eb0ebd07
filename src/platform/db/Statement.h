#pragma once
// A prepared SQLite statement that finalises itself; used inside the database layer only.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vb::db {

class Statement {
public:
    // Throws db::Error with `context` and SQLite's message when the SQL does not prepare.
    Statement(sqlite3* db, std::string_view sql, const std::string& context);
    // A statement prepared once and kept by its owner: used here, then reset for its next use
    // (its rows ended, its parameters cleared).
    Statement(sqlite3* db, sqlite3_stmt* prepared, const std::string& context);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindNull(int index);
    void bindText(int index, std::string_view text);
    void bindInt(int index, std::int64_t value);

    // True while a row is available; throws db::Error on failure.
    bool step();

    bool isNull(int column) const;
    int type(int column) const;  // SQLITE_INTEGER, SQLITE_TEXT ...
    std::string text(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool owned_ = true;
    std::string context_;
};

// Runs SQL that takes no parameters and returns no rows (transaction control, scripts).
void execute(sqlite3* db, const std::string& sql, const std::string& context);

// "name" quoted as an SQL identifier. Only the schema's own names are ever quoted.
std::string quoteIdentifier(std::string_view name);

}  // namespace vb::db
