// A settings file that is missing, is no database, lacks a table, a field or a row, is damaged
// or was made to harm is a clear db::Error, at the layout check and for any reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "DbTestSupport.h"
#include "platform/db/Error.h"

namespace vb::db {
namespace {

using test::SettingsFile;

// Turns the outcome of f into text: what() of the Error it threw, or "<no error>" when it returned
// normally. A call that wrongly succeeds then fails the comparison with a readable value. Another
// exception type is not caught here, so it still fails the test as an unexpected exception.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "<no error>";
}

// One fault and its expected report. The name becomes the suffix of the generated test's name, so
// it must be unique and made of letters and digits; message is a fragment to be found in the
// error, not the whole of it.
struct BrokenCase {
    const char* name;
    const char* sql;
    const char* message;
};

// The parameterized cases register as the suite Cases/BrokenFile, so the plain TEST(BrokenFile,
// ...) cases further down form a suite of their own and do not clash with this fixture.
class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFile, FailsTheLayoutCheckNamingTheProblem) {
    SettingsFile f;
    f.sql(GetParam().sql);
    // The damage is done through f first and validate() then runs on the same file's database, so
    // it must look at the present schema and rows.
    std::string message = errorOf([&] { f.db().validate(); });
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    // The path has to be in the text too, so that a user with several files can tell which one is
    // meant.
    EXPECT_NE(message.find(f.file().string()), std::string::npos) << message;
}

// Four cases change the layout, and the last two keep it and only delete rows, so validate() must
// look at contents as well. SQLite cannot change a column's type in place, so YesNoAsText drops
// the field and adds it again as TEXT: the name is still found and only the type is wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFile,
    ::testing::Values(BrokenCase{"NoRevisionTable", "DROP TABLE RevisionInfo", "table RevisionInfo is missing"},
                      BrokenCase{"NoAuthorsTable", "DROP TABLE Authors", "table Authors is missing"},
                      BrokenCase{"NoRecorderIdField", "ALTER TABLE Authors RENAME COLUMN RecorderID TO RecorderIdent",
                                 "field Authors.RecorderID is missing"},
                      BrokenCase{"YesNoAsText",
                                 "ALTER TABLE FtpSettings DROP COLUMN FtpSendPathExtension; "
                                 "ALTER TABLE FtpSettings ADD COLUMN FtpSendPathExtension TEXT",
                                 "field FtpSettings.FtpSendPathExtension is not of type BOOLEAN"},
                      BrokenCase{"NoSettingsRow", "DELETE FROM GeneralSettings", "table GeneralSettings holds no row"},
                      BrokenCase{"NoRevisionRow", "DELETE FROM RevisionInfo", "table RevisionInfo holds no row"}),
    [](const auto& info) { return std::string(info.param.name); });

// Made to harm or damaged: each is refused at the layout check by the bounds themselves, never
// by reading on (a view that sorts for ever, a value or a table too big to hold).
struct HostileCase {
    const char* name;
    // A function rather than SQL text, because two of the cases call zeroRootPage on the file
    // instead of running a statement.
    std::function<void(SettingsFile&)> make;
    const char* message;
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsRefusedNamingTheProblem) {
    SettingsFile f;
    GetParam().make(f);
    std::string message = errorOf([&] { f.db().validate(); });
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    // Pins the start of the sentence as well: the layout check says "cannot be used", while a read
    // that fails later says "cannot be read".
    EXPECT_NE(message.find("The settings database " + f.file().string() + " cannot be used: "), std::string::npos)
        << message;
}

// Joins the two statements into one string for a single f.sql() call. It reads elements 0 and 1,
// so endlessViewSql must yield at least two.
std::string endlessView(const std::string& table) {
    const auto statements = test::endlessViewSql(table);
    return statements[0] + "; " + statements[1];
}

// Expected texts that run from "cannot be used:" to the full stop prove that the named problem is
// the only one listed. So a view under a table's name counts as a missing table, and nothing
// further is reported about it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFile,
    ::testing::Values(
        HostileCase{"FtpSettingsPageZeroed", [](SettingsFile& f) { f.zeroRootPage("FtpSettings"); },
                    "table FtpSettings is damaged; the file fails its integrity check"},
        HostileCase{"AuthorsPageZeroed", [](SettingsFile& f) { f.zeroRootPage("Authors"); },
                    "table Authors is damaged; the file fails its integrity check"},
        HostileCase{"YesNoOutsideItsCheck",
                    [](SettingsFile& f) {
                        f.sql("PRAGMA ignore_check_constraints = ON; UPDATE FtpSettings SET FtpPassiveModeCheck = 7");
                    },
                    "cannot be used: the file fails its integrity check."},
        HostileCase{"AuthorsAsEndlessView", [](SettingsFile& f) { f.sql(endlessView("Authors")); },
                    "cannot be used: table Authors is missing."},
        HostileCase{"RevisionInfoAsEndlessView", [](SettingsFile& f) { f.sql(endlessView("RevisionInfo")); },
                    "cannot be used: table RevisionInfo is missing."},
        HostileCase{"ValuePastItsWidth",
                    [](SettingsFile& f) {
                        // The value is 15 characters long, past the field's width but small enough
                        // to be looked at, so the message can name the field. The next case goes
                        // far beyond that.
                        f.sql(
                            "PRAGMA ignore_check_constraints = ON; "
                            "UPDATE Authors SET AuthorLastName = 'Fifteen letters' WHERE NumericSorter = 2");
                    },
                    "field Authors.AuthorLastName holds a value longer than its width"},
        HostileCase{"ValuePastEveryWidth",
                    [](SettingsFile& f) {
                        // One million bytes in one field. Here the message names only the table,
                        // unlike the 15-character case, which names the field.
                        f.sql(
                            "PRAGMA ignore_check_constraints = ON; "
                            "UPDATE Authors SET AuthorLastName = zeroblob(1000000) WHERE NumericSorter = 2");
                    },
                    "table Authors holds a value longer than its field's width"},
        HostileCase{"TablePastItsBound",
                    [](SettingsFile& f) {
                        // The recursion counts i from 10 to 40000, which makes 39991 rows.
                        // printf('%.*c', 255, 'x') repeats the x 255 times, so FtpServerID alone
                        // adds about 10 MB to a table meant for a few settings.
                        f.sql(
                            "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                            "INSERT INTO FtpSettings (ID, FtpServerID) SELECT i, printf('%.*c', 255, 'x') FROM n");
                    },
                    "table FtpSettings is larger than a settings table can be"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file's own code never runs: a trigger it holds is not fired by the program's writes.
TEST(HostileFile, ItsTriggersDoNotRun) {
    SettingsFile f;
    // If this trigger fired, the single update below would empty Authors.
    f.sql("CREATE TRIGGER Wipe AFTER UPDATE ON GeneralSettings BEGIN DELETE FROM Authors; END");
    // Taken before validate(), so the comparison at the end covers the layout check as well as the
    // write.
    const std::string authors = f.dump("Authors");
    // Must return normally: a trigger in the file is not in itself a layout problem.
    f.db().validate();
    DataControl settings(f.db());
    // The order matters to a data control: source, refresh() to read the rows, edit(), setField(),
    // and update() to write the row back.
    settings.setRecordSource("GeneralSettings");
    settings.refresh();
    settings.edit();
    settings.setField("DeleteDays", "7");
    settings.update();
    // Shows that the update did reach the table. Without this, an unchanged Authors would prove
    // nothing about the trigger.
    EXPECT_EQ(f.value("SELECT DeleteDays FROM GeneralSettings"), "7");
    EXPECT_EQ(f.dump("Authors"), authors);
}

// A page damaged while the program runs: the read that meets it fails, naming the settings
// database and the table, and no data control takes it for an empty table.
TEST(DamagedWhileRunning, AReadFailsNamingTheSettingsDatabase) {
    SettingsFile f;
    // The file is whole at this point, so the failures below come from the reads and not from the
    // layout check.
    f.db().validate();
    DataControl held(f.db());
    held.setRecordSource("Authors");
    // This control reads its rows before the damage; the one named fresh meets the damaged page on
    // its first read.
    held.refresh();
    const std::size_t rows = held.recordCount();
    // With no rows at the start, the later check on held could not tell kept rows from an emptied
    // set.
    ASSERT_GT(rows, 0u);
    f.zeroRootPage("Authors");

    DataControl fresh(f.db());
    fresh.setRecordSource("Authors");
    const std::string expected =
        "The settings database " + f.file().string() + " cannot be read: table Authors is damaged.";
    EXPECT_EQ(errorOf([&] { fresh.refresh(); }), expected);
    // A failed first refresh leaves the control closed, so the search and the field access below
    // throw instead of answering as if there were no match.
    EXPECT_FALSE(fresh.isOpen());
    EXPECT_THROW(fresh.findFirst("RecorderID = 'AB12'"), Error);
    EXPECT_THROW(fresh.text("RecorderID"), Error);

    EXPECT_EQ(errorOf([&] { held.refresh(); }), expected);
    EXPECT_EQ(held.recordCount(), rows);  // what it read before, never an empty row set
    // The direct read below the data controls has to fail as well, not return an empty list.
    EXPECT_THROW(f.db().readRows(*findTable("Authors")), Error);
}

// Two unrelated faults in one file, both expected in the same message: the check gathers its
// findings and does not stop at the first.
TEST(BrokenFile, ListsEveryProblemAtOnce) {
    SettingsFile f;
    f.sql("DROP TABLE RevisionInfo; ALTER TABLE GeneralSettings RENAME COLUMN BackupPath TO Backup");
    std::string message = errorOf([&] { f.db().validate(); });
    EXPECT_NE(message.find("table RevisionInfo is missing"), std::string::npos) << message;
    EXPECT_NE(message.find("field GeneralSettings.BackupPath is missing"), std::string::npos) << message;
}

TEST(BrokenFile, MissingOrForeignFileCannotBeOpened) {
    test::TempDir dir;
    EXPECT_NE(errorOf([&] { Database::open(dir / "absent.mdb", nullptr); }).find("was not found"), std::string::npos);
    // 4096 bytes of 'x' make a file that exists and is not empty but does not begin with SQLite's
    // header, so the complaint is "cannot be read" and not "was not found".
    test::writeFile(dir / "text.mdb", std::string(4096, 'x'));
    EXPECT_NE(errorOf([&] { Database::open(dir / "text.mdb", nullptr); }).find("cannot be read"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.mdb"));  // opening never creates the file
}

// What stands in the settings file's place and is no file is named so, never opened (a pipe
// would hold the start for ever); a link that leads nowhere is a file not found.
TEST(BrokenFile, SomethingOtherThanAFileInItsPlaceIsNamedSo) {
    struct Case {
        const char* name;
        // Returns void because ASSERT_EQ, used for the pipe, needs that; a failed assertion leaves
        // only the lambda, and the loop goes on.
        std::function<void(const std::filesystem::path&, const std::filesystem::path&)> make;  // place, scratch
        const char* message;
    };
    const Case cases[] = {
        {"folder", [](const auto& place, const auto&) { std::filesystem::create_directory(place); }, "is not a file"},
        {"pipe", [](const auto& place, const auto&) { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); }, "is not a file"},
        {"link to a device",
         [](const auto& place, const auto&) { std::filesystem::create_symlink("/dev/null", place); }, "is not a file"},
        {"link to a folder",
         [](const auto& place, const auto& scratch) { std::filesystem::create_directory_symlink(scratch, place); },
         "is not a file"},
        {"link to nothing",
         [](const auto& place, const auto& scratch) { std::filesystem::create_symlink(scratch / "gone", place); },
         "was not found"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the place is free again before the next object is put
        // there.
        test::TempDir dir;
        const auto place = dir / "Norvane_Voxbridge.mdb";
        c.make(place, dir.path());
        // The whole sentence is compared, so both the path and the closing full stop are pinned.
        EXPECT_EQ(errorOf([&] { Database::open(place, nullptr); }),
                  "The settings database " + place.string() + " " + c.message + ".")
            << c.name;
    }
}

// validate() is left out on purpose: the readers meet the faults by themselves, as they would if
// the file changed after the check.
TEST(BrokenFile, ReadersMeetAClearErrorNotACrash) {
    SettingsFile f;
    f.sql(
        "DELETE FROM GeneralSettings; ALTER TABLE FtpSettings RENAME COLUMN FtpServerDir TO Dir; "
        "DROP TABLE RevisionInfo");
    DataControl settings(f.db());
    settings.setRecordSource("GeneralSettings");
    settings.refresh();
    // An emptied table still opens, already at its end. Reading a field, editing or moving on
    // needs a current row and throws.
    EXPECT_TRUE(settings.eof());
    EXPECT_NE(errorOf([&] { settings.text("RecorderPath"); }).find("no current row"), std::string::npos);
    EXPECT_THROW(settings.edit(), Error);
    EXPECT_THROW(settings.moveNext(), Error);

    DataControl ftp(f.db());
    ftp.setRecordSource("FtpSettings");
    // The table exists but lacks one field, and refresh() must name that field rather than leave
    // it out.
    EXPECT_NE(errorOf([&] { ftp.refresh(); }).find("FtpServerDir"), std::string::npos);
    EXPECT_FALSE(ftp.isOpen());
    EXPECT_THROW(ftp.text("FtpServerName"), Error);

    DataControl revision(f.db());
    revision.setRecordSource("RevisionInfo");
    // A known table name is accepted by setRecordSource() even if the file lacks the table, so the
    // error comes at refresh(). An unknown name is refused at once, and a control without a
    // database fails at refresh().
    EXPECT_THROW(revision.refresh(), Error);
    EXPECT_THROW(revision.setRecordSource("Revisions"), Error);
    EXPECT_THROW(DataControl().refresh(), Error);
}

}  // namespace
}  // namespace vb::db
