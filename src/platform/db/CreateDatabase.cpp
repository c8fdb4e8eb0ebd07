#include "platform/db/CreateDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/db/Error.h"
#include "platform/db/Statement.h"

namespace vb::db {
namespace {

std::string readSql(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error("Cannot read " + file.string() + ".");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void buildFile(const std::filesystem::path& file, const std::string& schema, const std::string& rows) {
    // The file will hold the protected passwords: only its owner may read it, from its first
    // byte on. SQLite takes an empty file for an empty database and gives its journal the
    // file's own mode.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw Error("Cannot build the settings database " + file.string() + ": " + std::strerror(errno));
    ::close(fd);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string failure;
    if (rc != SQLITE_OK) {
        failure = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    } else {
        try {
            execute(db, "BEGIN", "Cannot build the settings database");
            execute(db, schema, "schema.sql");
            execute(db, rows, "defaults.sql");
            execute(db, "COMMIT", "Cannot build the settings database");
        } catch (const Error& e) {
            failure = e.what();
        }
    }
    if (sqlite3_close(db) != SQLITE_OK && failure.empty()) failure = "cannot close the new file";
    if (!failure.empty()) throw Error("Cannot build the settings database " + file.string() + ": " + failure);
}

}  // namespace

void createDatabaseFromSql(const std::filesystem::path& hostPath, const std::filesystem::path& dataDir) {
    const std::string schema = readSql(dataDir / "schema.sql");
    const std::string rows = readSql(dataDir / "defaults.sql");
    std::error_code ec;
    if (std::filesystem::exists(hostPath, ec))
        throw Error("The settings database " + hostPath.string() + " already exists.");

    std::random_device rd;
    const auto temp = hostPath.parent_path() /
                      ("." + hostPath.filename().string() + ".new-" + std::to_string(rd()) + std::to_string(rd()));
    try {
        buildFile(temp, schema, rows);
    } catch (...) {
        std::filesystem::remove(temp, ec);
        throw;
    }
    // A hard link puts the finished file in place and fails, rather than replacing, when a file
    // of that name appeared meanwhile.
    const bool linked = ::link(temp.c_str(), hostPath.c_str()) == 0;
    const int linkErrno = errno;
    std::filesystem::remove(temp, ec);
    if (!linked)
        throw Error("Cannot put the settings database in place at " + hostPath.string() + ": " +
                    std::strerror(linkErrno));
}

}  // namespace vb::db
