#pragma once
// Builds a new settings database from the installed SQL files (dataDir/schema.sql and
// dataDir/defaults.sql). Used by the installation step and the tests; the program itself never
// creates a table or a row.
#include <filesystem>

namespace vb::db {

// Writes under a temporary name beside hostPath, readable and writable by its owner only, and
// moves it into place when complete. Throws db::Error when a file is unreadable, the SQL fails,
// or hostPath already exists (an existing database is never replaced).
void createDatabaseFromSql(const std::filesystem::path& hostPath, const std::filesystem::path& dataDir);

}  // namespace vb::db
