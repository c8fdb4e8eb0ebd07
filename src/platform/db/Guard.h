#pragma once
// The bounds a connection to a database file is held to when the file may have been made to
// harm: the settings database and an older one placed for the upgrade alike. Used inside the
// database layer only.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vb::db {

// Nothing of the file's own runs: no trigger, no view, no function its schema names unless it
// is harmless, no attached file, no extension; the file's schema cannot be written to through
// SQL (defensive mode); no value, and no row, is longer than `longestValue` bytes.
void guardConnection(sqlite3* db, int longestValue);

// Run on a guarded connection before its first read: temporary storage stays in memory and
// small, pages are read, never mapped, and each page's cells are checked as it is read.
inline constexpr const char* GuardPragmas =
    "PRAGMA temp_store = MEMORY; PRAGMA cache_size = -2048; PRAGMA mmap_size = 0; PRAGMA cell_size_check = ON";

// A table proper: no virtual table (its rows come from code), none of SQLite's own. `sql` is
// the catalogue's text of the object, whose type must be "table" besides.
bool isPlainTable(std::string_view name, std::string_view sql);

// Stops the statements of one connection that run past a bound of virtual machine steps, or
// that make SQLite hold more memory than at arm() by more than a bound. Installed for the
// connection's life; the connection must not outlive it.
class StatementBounds {
public:
    StatementBounds(sqlite3* db, std::uint64_t steps, std::size_t memory);
    ~StatementBounds();
    StatementBounds(const StatementBounds&) = delete;
    StatementBounds& operator=(const StatementBounds&) = delete;

    // Fresh bounds for what runs next.
    void arm();

private:
    static int check(void* self);

    sqlite3* db_;
    std::uint64_t steps_;
    std::size_t memory_;
    std::uint64_t taken_ = 0;
    sqlite3_int64 memoryAtArm_ = 0;
};

}  // namespace vb::db
