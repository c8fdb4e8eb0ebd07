#pragma once
// Plain SQL on a settings database file, on a connection of its own, for the tests and the
// scenario runner to set up rows and check them. The program itself never calls these.
#include <filesystem>
#include <optional>
#include <string>

namespace vb::db {

// Runs one or more statements; throws db::Error with SQLite's message on failure. With `create`
// a missing file is made first (an older database for the upgrade to find).
void runSetUpSql(const std::filesystem::path& file, const std::string& sql, bool create = false);
// The first column of the first row as text (no value reads as ""); nullopt when no row.
std::optional<std::string> queryFirstValue(const std::filesystem::path& file, const std::string& sql);

}  // namespace vb::db
