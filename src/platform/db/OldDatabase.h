#pragma once
// An older settings database, opened read-only to carry its configuration into the current
// one. The file may come from an older release in this program's own SQLite form, or be a Jet
// (.mdb) file; its first bytes choose the reader. Its tables may lack fields or name them the
// older way, so rows come back with whatever fields the file holds.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/Value.h"

namespace vb::db {

// One row: the file's own fields, found by name in any case.
struct OldRow {
    std::vector<std::pair<std::string, Value>> fields;
    // nullptr when the row has no such field.
    const Value* field(std::string_view name) const;
};

enum class OldFileKind { Sqlite, Jet, Unknown };

// By the file's first bytes: "SQLite format 3", or the Jet / ACE engine's name at offset 4.
OldFileKind oldFileKind(std::string_view firstBytes);

class OldDatabase {
public:
    // Throws db::Error when the file is missing, of neither kind or cannot be opened.
    static std::unique_ptr<OldDatabase> open(const std::filesystem::path& hostPath);
    virtual ~OldDatabase() = default;

    // The rows of a table in the file's order (the profile number, the server number, else as
    // stored). Throws db::Error when the file has no such table or it cannot be read.
    virtual std::vector<OldRow> readTable(std::string_view table) = 0;
    // Lets the file go; reading afterwards throws db::Error.
    virtual void close() = 0;
};

// The Jet reader, on its own library; nullptr from a build without it.
std::unique_ptr<OldDatabase> openJetFile(const std::filesystem::path& hostPath);

// The field whose order the rows of a table take where the file has it (the profile number of
// Authors, the server number of FtpSettings); nullptr for the others.
const char* oldTableOrderField(std::string_view table);

}  // namespace vb::db
