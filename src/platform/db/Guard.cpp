/*
 * Restricts what a SQLite connection will do and stops statements that exceed a bound of steps or
 * memory. guardConnection() sets lasting switches and limits, while StatementBounds measures from
 * the last arm(), so each operation must arm first or earlier work counts against it. The bounds
 * must be destroyed before the connection closes, as their destructor still uses it.
 */
#include "platform/db/Guard.h"

#include "platform/text/BasicText.h"

namespace vb::db {
namespace {
// How often, in virtual machine steps, a running statement checks its bounds.
constexpr int kStepsBetweenChecks = 1000;
}  // namespace

void guardConnection(sqlite3* db, int longestValue) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    for (int option : {SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW,
                       SQLITE_DBCONFIG_DQS_DML, SQLITE_DBCONFIG_DQS_DDL, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION})
        sqlite3_db_config(db, option, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, longestValue);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
}

bool isPlainTable(std::string_view name, std::string_view sql) {
    // SQLite lists a virtual table as type table too, so its SQL has to tell them apart.
    return !text::IStartsWith(name, "sqlite_") && !text::IStartsWith(text::LTrim(sql), "CREATE VIRTUAL");
}

StatementBounds::StatementBounds(sqlite3* db, std::uint64_t steps, std::size_t memory)
    : db_(db), steps_(steps), memory_(memory) {
    sqlite3_progress_handler(db_, kStepsBetweenChecks, &StatementBounds::check, this);
    arm();
}

StatementBounds::~StatementBounds() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }

void StatementBounds::arm() {
    taken_ = 0;
    memoryAtArm_ = sqlite3_memory_used();
}

int StatementBounds::check(void* self) {
    auto* bounds = static_cast<StatementBounds*>(self);
    bounds->taken_ += kStepsBetweenChecks;
    // Non-zero interrupts the statement: with a bound of 5,000,000 steps, the 5,001st check does.
    if (bounds->taken_ > bounds->steps_) return 1;
    // Memory freed since arm() makes the difference negative; the signed cast keeps that from
    // comparing as huge.
    return sqlite3_memory_used() - bounds->memoryAtArm_ > static_cast<sqlite3_int64>(bounds->memory_);
}

}  // namespace vb::db
