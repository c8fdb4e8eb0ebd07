// The reader of older settings databases: the kind told by the first bytes; an older file of
// our own form read defensively (tables only, the fields and rows asked for, values cut,
// statements bounded); real Jet files read as mdbtools' own export reads them, and damaged
// ones refused in a bounded child without a word on our own output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/db/Error.h"
#include "platform/db/OldDatabase.h"
#include "platform/db/SetUpSql.h"
#include "support/OldDump.h"
#include "support/TestSupport.h"

namespace vb::db {
namespace {

TEST(OldDatabase, TheFirstBytesTellTheKind) {
    struct Case {
        std::string head;
        OldFileKind kind;
    };
    const Case cases[] = {
        {std::string("SQLite format 3\0rest", 20), OldFileKind::Sqlite},
        {std::string("\0\1\0\0Standard Jet DB\0", 20), OldFileKind::Jet},
        {std::string("\0\1\0\0Standard ACE DB\0", 20), OldFileKind::Jet},
        {"SQLite format 2", OldFileKind::Unknown},
        {"Standard Jet DB", OldFileKind::Unknown},  // not at its place
        {"", OldFileKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(oldFileKind(c.head), c.kind) << c.head;
}

class OldSqliteFileTest : public ::testing::Test {
protected:
    std::unique_ptr<OldDatabase> older(const std::string& sql, const OldReadLimits& limits = {}) {
        runSetUpSql(file_, sql, true);
        return OldDatabase::open(file_, limits);
    }
    vb::test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "old.mdb";
};

TEST_F(OldSqliteFileTest, OnlyTheFieldsAndRowsAskedForAreReadCutAtTheirWidth) {
    auto old = older(
        "CREATE TABLE Authors (AuthorLastName TEXT, NumericSorter INTEGER, Extra TEXT, Priority INTEGER);"
        "INSERT INTO Authors VALUES ('Müller-Lüdenscheidt', 3, 'x', 1), ('Jones', 1, 'y', 0), ('Wu', 2, 'z', NULL);");
    OldTableRead what;
    what.fields = {{"authorlastname", 4}, {"Priority", 4}, {"NotThere", 4}};
    what.maxRows = 2;
    auto rows = old->readTable("AUTHORS", what);
    ASSERT_EQ(rows.size(), 2u) << "the first two by the profile number";
    ASSERT_EQ(rows[0].fields.size(), 2u) << "only the fields asked for that the file has";
    EXPECT_EQ(asText(*rows[0].field("AuthorLastName")), "Jone");
    EXPECT_EQ(std::get<std::int64_t>(*rows[0].field("Priority")), 0) << "a number stays a number";
    EXPECT_EQ(asText(*rows[1].field("AuthorLastName")), "Wu");
    EXPECT_TRUE(isNull(*rows[1].field("Priority")));
    EXPECT_EQ(rows[0].field("Extra"), nullptr);

    what.maxRows = 5;
    EXPECT_EQ(asText(*old->readTable("Authors", what).back().field("AuthorLastName")), "Müll")
        << "cut in characters, not bytes";
    EXPECT_EQ(old->tables(), std::vector<std::string>{"Authors"});
    old->close();
    EXPECT_THROW(old->readTable("Authors"), Error);
}

// Objects that run the file's own code when read are never read as tables.
TEST_F(OldSqliteFileTest, AViewAVirtualTableOrAComputedFieldIsNotReadAsATable) {
    auto old = older(
        "CREATE TABLE GeneralSettings (BackupPath TEXT, Twice TEXT GENERATED ALWAYS AS (BackupPath || BackupPath));"
        "INSERT INTO GeneralSettings (BackupPath) VALUES ('C:\\B');"
        "CREATE VIEW Authors AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
        "SELECT i AS rowid, i AS NumericSorter FROM n ORDER BY i DESC;"
        "CREATE VIEW Huge AS SELECT 1 AS rowid, printf('%.*c', 400000000, 'x') AS BackupPath;"
        "CREATE VIRTUAL TABLE FtpSettings USING fts5(FtpServerName);");
    for (const char* name : {"Authors", "Huge", "FtpSettings", "sqlite_master", "NoSuchTable"})
        EXPECT_THROW(old->readTable(name), Error) << name;
    auto rows = old->readTable("GeneralSettings");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].field("Twice"), nullptr);
    EXPECT_EQ(asText(*rows[0].field("BackupPath")), "C:\\B");
    const auto tables = old->tables();
    EXPECT_EQ(tables.front(), "GeneralSettings");
    for (const char* name : {"Authors", "Huge", "FtpSettings"})
        EXPECT_EQ(std::count(tables.begin(), tables.end(), name), 0) << name;
}

TEST_F(OldSqliteFileTest, AReadPastItsBoundsIsStopped) {
    // 200 profiles of 40 000 characters each, sorted without an index: the sort holds them all.
    const std::string rows =
        "CREATE TABLE Authors (NumericSorter INTEGER, AuthorLastName TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO Authors SELECT 201 - i, printf('%.*c', 40000, 'x') FROM n;"
        "CREATE TABLE GeneralSettings (BackupPath TEXT);"
        "INSERT INTO GeneralSettings VALUES (printf('%.*c', 2000000, 'x'));";
    OldReadLimits tight;
    tight.memory = 4 << 20;
    auto old = older(rows, tight);
    EXPECT_THROW(old->readTable("Authors"), Error) << "past its memory";
    OldTableRead first;
    first.maxRows = 3;
    EXPECT_EQ(old->readTable("Authors", first).size(), 3u) << "a few rows keep within it";

    OldReadLimits few;
    few.steps = 2000;
    EXPECT_THROW(OldDatabase::open(file_, few)->readTable("Authors", first), Error) << "past its steps";
    EXPECT_EQ(OldDatabase::open(file_)->readTable("Authors").size(), 200u);

    OldTableRead path;
    path.fields = {{"BackupPath", 261}};
    EXPECT_THROW(OldDatabase::open(file_)->readTable("GeneralSettings", path), Error) << "a value longer than any";
}

// ---- Jet files

std::filesystem::path jetFixture(const std::string& name) { return vb::test::fixturesDir() / "jet" / name; }

// What a command writes on its standard output.
std::string output(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1)
        parts.push_back(s.substr(from, at - from));
    if (from < s.size()) parts.push_back(s.substr(from));
    return parts;
}

// A table as mdb-export gives it, header first: comma-separated, text in double quotes (a
// quote doubled inside), no value as nothing at all, dates in our reader's form.
std::vector<std::vector<std::string>> exported(const std::filesystem::path& file, const std::string& table) {
    const std::string form = "'%Y-%m-%d %H:%M:%S'";
    const std::string csv =
        output("mdb-export -D " + form + " -T " + form + " '" + file.string() + "' '" + table + "' 2>/dev/null");
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, inQuotes = false;
    auto endField = [&] {
        rows.back().push_back(quoted || !field.empty() ? field : "\x1d");
        field.clear();
        quoted = false;
    };
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (inQuotes) {
            if (c != '"') field += c;
            else if (i + 1 < csv.size() && csv[i + 1] == '"') field += csv[++i];
            else inQuotes = false;
        } else if (c == '"') {
            inQuotes = quoted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n') {
            endField();
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    if (!rows.back().empty() || !field.empty()) endField();
    else rows.pop_back();
    return rows;
}

TEST(OldJetFile, RealFilesGiveTheTablesRowsAndValuesOfMdbExport) {
    ASSERT_FALSE(output("command -v mdb-export").empty()) << "tools/install-deps installs mdbtools";
    // Documents and pictures are read by no part of the program.
    const std::set<std::string> documents = {"RESERVED_BINARY_DATA"};
    for (const char* name : {"jet3-test.mdb", "jet3-index-codes.mdb", "jet4-test2.mdb", "jet4-unicode.mdb"}) {
        const auto file = jetFixture(name);
        auto old = OldDatabase::open(file);
        const auto tables = old->tables();
        EXPECT_EQ(tables, split(output("mdb-tables -1 '" + file.string() + "'"), '\n')) << name;
        std::size_t values = 0;
        for (const std::string& table : tables) {
            const auto expected = exported(file, table);
            ASSERT_FALSE(expected.empty()) << name << " " << table;
            const auto& header = expected.front();
            const auto rows = old->readTable(table);
            ASSERT_EQ(rows.size(), expected.size() - 1) << name << " " << table;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const auto& want = expected[r + 1];
                ASSERT_EQ(want.size(), header.size()) << name << " " << table << " row " << r;
                for (std::size_t c = 0; c < header.size(); ++c) {
                    const Value* got = rows[r].field(header[c]);
                    if (documents.count(header[c])) {
                        EXPECT_EQ(got, nullptr);
                        continue;
                    }
                    ASSERT_NE(got, nullptr) << name << " " << table << "." << header[c];
                    std::string shown = isNull(*got) ? "\x1d" : asText(*got);
                    if (auto b = std::get_if<bool>(got)) shown = *b ? "1" : "0";
                    EXPECT_EQ(shown, want[c]) << name << " " << table << "." << header[c] << " row " << r;
                    ++values;
                }
            }
        }
        EXPECT_GT(values, 0u) << name;
    }
}

TEST(OldJetFile, DamagedFilesAreRefusedWithoutAWordOnOurOutput) {
    vb::test::TempDir dir;
    // Whole pages this time, but the tables' rows lie on pages past the end.
    const std::string cut = vb::test::readFile(jetFixture("jet4-index-cut-half.mdb")).substr(0, 37 * 4096);
    vb::test::writeFile(dir / "whole-pages.mdb", cut);
    const std::filesystem::path files[] = {jetFixture("jet4-test2-cut-half.mdb"), jetFixture("jet4-index-cut-half.mdb"),
                                           dir / "whole-pages.mdb"};
    for (const auto& file : files) {
        ::testing::internal::CaptureStderr();
        bool refused = false;
        try {
            auto old = OldDatabase::open(file);
            for (const char* table : {"Table1", "Table2", "Table3", "MSP_PROJECTS"}) {
                try {
                    old->readTable(table);
                    ADD_FAILURE() << file << ": " << table << " read";
                } catch (const Error&) {}
            }
            refused = true;
        } catch (const Error& e) {
            refused = std::string(e.what()).find("cannot be read") != std::string::npos;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << file;
        EXPECT_TRUE(refused) << file;
    }
}

// Damaged copies of the real files: cut at page boundaries (jet4-test2.mdb at a quarter, 64 KiB,
// once read MSP_PROJECTS as empty) and inside a page, one data page zeroed or filled with 0xFF.
// Each is refused whole, or each of its tables is either refused or read with every row the
// whole file has; a table is never read short and never missing.
TEST(OldJetFile, DamagedCopiesAreRefusedOrNamedNeverReadShort) {
    vb::test::TempDir dir;
    std::size_t refusedFiles = 0, refusedTables = 0, readTables = 0;
    for (const char* name : {"jet3-test.mdb", "jet4-test2.mdb", "jet4-unicode.mdb"}) {
        const auto whole = jetFixture(name);
        const std::string bytes = vb::test::readFile(whole);
        const std::size_t page = bytes[0x14] == 0 ? 2048 : 4096;  // the format's version byte
        const std::size_t pages = bytes.size() / page;
        std::map<std::string, std::size_t> rowsOf;
        for (const std::string& table : split(output("mdb-tables -1 '" + whole.string() + "'"), '\n'))
            rowsOf[table] = exported(whole, table).size() - 1;

        struct Damage {
            std::string what, bytes;
        };
        std::vector<Damage> damaged;
        for (std::size_t k : {std::size_t{1}, std::size_t{3}, pages / 4, pages * 3 / 4, pages - 1})
            damaged.push_back({"cut at page " + std::to_string(k), bytes.substr(0, k * page)});
        damaged.push_back({"cut inside a page", bytes.substr(0, 3 * page + 1001)});
        // The first data page of each table, the catalogue's included: its owner in bytes 4 to 7.
        std::set<std::string> owners;
        for (std::size_t k = 3; k < pages; ++k) {
            if (bytes[k * page] != 0x01 || !owners.insert(bytes.substr(k * page + 4, 4)).second) continue;
            for (char fill : {'\0', '\xff'}) {
                std::string copy = bytes;
                std::fill_n(copy.begin() + static_cast<std::ptrdiff_t>(k * page), page, fill);
                damaged.push_back(
                    {std::string(fill ? "0xFF over" : "zeroed") + " data page " + std::to_string(k), copy});
            }
        }
        for (const Damage& d : damaged) {
            const auto file = dir / "damaged.mdb";
            vb::test::writeFile(file, d.bytes);
            std::unique_ptr<OldDatabase> old;
            try {
                old = OldDatabase::open(file);
            } catch (const Error&) {
                ++refusedFiles;
                continue;
            }
            const auto tables = old->tables();
            for (const auto& [table, rows] : rowsOf) {
                if (std::find(tables.begin(), tables.end(), table) == tables.end()) {
                    ADD_FAILURE() << name << ", " << d.what << ": " << table << " missing";
                    continue;
                }
                try {
                    EXPECT_EQ(old->readTable(table).size(), rows) << name << ", " << d.what << ": " << table;
                    ++readTables;
                } catch (const Error&) {
                    ++refusedTables;
                }
            }
        }
    }
    // The table holds each outcome: files refused, tables refused, tables read whole.
    EXPECT_GT(refusedFiles, 0u);
    EXPECT_GT(refusedTables, 0u);
    EXPECT_GT(readTables, 0u);
}

// The sound files read exactly as the reader read them before it checked table definitions:
// every table, field and value. VOXBRIDGE_WRITE_GOLDEN=1 writes the expected dump afresh.
TEST(OldJetFile, SoundFilesReadAsTheyAlwaysDid) {
    const auto golden = vb::test::sourceDir() / "tests" / "platform" / "db" / "jet-fixtures.dump";
    std::string dump;
    for (const char* name : {"jet3-test.mdb", "jet3-index-codes.mdb", "jet4-test2.mdb", "jet4-unicode.mdb"})
        dump += vb::test::dumpOldFile(jetFixture(name));
    if (const char* write = std::getenv("VOXBRIDGE_WRITE_GOLDEN"); write && std::string(write) == "1")
        vb::test::writeFile(golden, dump);
    const std::string expected = vb::test::readFile(golden);
    ASSERT_FALSE(expected.empty()) << golden;
    if (dump == expected) return;
    const auto got = split(dump, '\n'), want = split(expected, '\n');
    std::size_t line = 0;
    while (line < got.size() && line < want.size() && got[line] == want[line]) ++line;
    ADD_FAILURE() << "the dump differs from " << golden << " at line " << line + 1 << ": "
                  << (line < got.size() ? got[line] : "(end)") << " where it had "
                  << (line < want.size() ? want[line] : "(end)");
}

// One table definition damaged in each: its column count one more or one less than its
// column entries, or a letter of a column name on its second page changed. That table is
// refused with the reader's message; every other table reads as in the sound file.
TEST(OldJetFile, ADamagedTableDefinitionIsRefusedAndTheOtherTablesRead) {
    struct Case {
        const char* file;
        const char* sound;
        const char* table;
    };
    const Case cases[] = {
        {"jet3-test.mdb.078.mdb", "jet3-test.mdb", "Table1"},          // 9 columns counted 10
        {"jet3-test.mdb.079.mdb", "jet3-test.mdb", "Table1"},          // counted 8
        {"jet4-test2.mdb.061.mdb", "jet4-test2.mdb", "MSP_PROJECTS"},  // 74 counted 75
        {"jet4-test2.mdb.062.mdb", "jet4-test2.mdb", "MSP_PROJECTS"},  // counted 73
        {"jet4-test2.mdb.081.mdb", "jet4-test2.mdb", "MSP_PROJECTS"},  // a name's T made U
        {"jet4-test2.mdb.082.mdb", "jet4-test2.mdb", "MSP_PROJECTS"},  // made S
    };
    for (const Case& c : cases) {
        const auto file = jetFixture(std::string("damaged/") + c.file);
        auto old = OldDatabase::open(file);
        auto sound = OldDatabase::open(jetFixture(c.sound));
        ASSERT_EQ(old->tables(), sound->tables()) << c.file;
        try {
            old->readTable(c.table);
            ADD_FAILURE() << c.file << ": " << c.table << " read";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "The older database " + file.string() + " cannot be read.") << c.file;
        }
        for (const std::string& table : sound->tables()) {
            if (table != c.table) {
                EXPECT_EQ(vb::test::dumpOldTable(*old, table), vb::test::dumpOldTable(*sound, table))
                    << c.file << " " << table;
            }
        }
    }
}

TEST(OldJetFile, TheRowsAskedForComeInTheirOrderCut) {
    auto old = OldDatabase::open(jetFixture("jet4-unicode.mdb"));
    OldTableRead what;
    what.fields = {{"unicode", 3}};
    what.maxRows = 3;
    auto rows = old->readTable("table", what);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].fields.size(), 1u);
    EXPECT_EQ(asText(*rows[1].field("Unicode")), "ääk");
    EXPECT_EQ(asText(*rows[2].field("Unicode")), "Мир");
    EXPECT_THROW(old->readTable("NoSuchTable"), Error);
    old->close();
    EXPECT_THROW(old->readTable("Table"), Error);
}

}  // namespace
}  // namespace vb::db
