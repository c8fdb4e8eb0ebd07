#pragma once
// An older settings database, opened read-only to carry its configuration into the current
// one. The file may come from an older release in this program's own SQLite form, or be a Jet
// (.mdb) file; its first bytes choose the reader. Its tables may lack fields or name them the
// older way, so rows come back with whatever fields the file holds.
//
// The file comes from outside and may be built to harm: every read is bounded in time and
// memory, only real tables are read (never a view or anything else that runs code of the
// file's own), and a read that passes a bound fails as a file that cannot be read.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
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

// What a read takes of a table: the named fields only (those the file lacks are left out),
// each text cut after `width` characters, and the first `maxRows` rows in the file's order.
// No fields named: every field, each cut at the reader's own bound.
struct OldField {
    std::string name;
    std::size_t width = 0;
};
struct OldTableRead {
    std::vector<OldField> fields;
    std::size_t maxRows = std::numeric_limits<std::size_t>::max();
};

// The bounds of any one read of an older file.
struct OldReadLimits {
    std::uint64_t steps = 50'000'000;             // SQLite: virtual machine steps of one statement
    std::size_t memory = std::size_t(128) << 20;  // memory a read may add
    std::chrono::milliseconds time{10'000};       // Jet: the reading process's time
};

enum class OldFileKind { Sqlite, Jet, Unknown };

// By the file's first bytes: "SQLite format 3", or the Jet / ACE engine's name at offset 4.
OldFileKind oldFileKind(std::string_view firstBytes);

class OldDatabase {
public:
    // Throws db::Error when the file is missing, of neither kind or cannot be opened.
    static std::unique_ptr<OldDatabase> open(const std::filesystem::path& hostPath, const OldReadLimits& limits = {});
    virtual ~OldDatabase() = default;

    // The file's own tables, in its order: no views, no system tables.
    virtual std::vector<std::string> tables() = 0;
    // The rows of a table in the file's order (the profile number, the server number, else as
    // stored). Throws db::Error when the file has no such table, the name is not a plain table
    // (a view, a virtual table), or it cannot be read within the bounds.
    virtual std::vector<OldRow> readTable(std::string_view table, const OldTableRead& what = {}) = 0;
    // Lets the file go; reading afterwards throws db::Error.
    virtual void close() = 0;
};

// An older file of this program's own form may be in write-ahead form: part of its content
// then lies in the log beside it ("-wal"), and opening it there would create the shared-memory
// file ("-shm") beside it, readable by all. Such a file is taken as a private copy: the file and
// its log copied into a folder only this user may enter, owner-only, and the log written into
// the copy, which then holds the whole database in one file. Nothing is created beside the
// placed file. The folder goes with the copy.
class OldFileCopy {
public:
    // nullptr when the file is not in write-ahead form; throws db::Error when it cannot be
    // copied or its log cannot be written into the copy.
    static std::unique_ptr<OldFileCopy> ofLoggedFile(const std::filesystem::path& placed);
    ~OldFileCopy();
    OldFileCopy(const OldFileCopy&) = delete;
    OldFileCopy& operator=(const OldFileCopy&) = delete;
    // The copy, in one file.
    const std::filesystem::path& path() const { return file_; }

private:
    explicit OldFileCopy(std::filesystem::path folder);
    std::filesystem::path folder_, file_;
};

// The files a placed older file may have beside it: its log and its shared memory.
std::vector<std::string> oldFileCompanionSuffixes();

// The Jet reader, on its own library; nullptr from a build without it.
std::unique_ptr<OldDatabase> openJetFile(const std::filesystem::path& hostPath, const OldReadLimits& limits);

// The field whose order the rows of a table take where the file has it (the profile number of
// Authors, the server number of FtpSettings); nullptr for the others.
const char* oldTableOrderField(std::string_view table);

}  // namespace vb::db
