#pragma once
// A plain-text account of what a settings database holds, for the command line: its tables
// and row counts, the GeneralSettings values, the FTP servers (passwords masked) and the
// author profiles in use.
#include <string>

namespace vb::db {

class Database;

std::string describeDatabase(Database& db);

}  // namespace vb::db
