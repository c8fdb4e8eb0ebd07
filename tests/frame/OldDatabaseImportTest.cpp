// The import of an older settings database: the question, the field map, the rows paired by
// position, the first FTP row, the renaming of queued names, the marker and the archive.
#include <gmock/gmock.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "FrameTest.h"
#include "frame/OldDatabaseImport.h"
#include "platform/db/DataControl.h"
#include "platform/db/SetUpSql.h"
#include "support/TestSupport.h"

namespace vb::frame::test {
namespace {

using ::testing::ElementsAre;

// A shown box is recorded as title, text and the button that answered it, joined by bars. These
// two are the boxes of an import that succeeds.
const std::string kQuestion = std::string(UpgradeTitle) + "|" + UpgradeQuestion + "|Yes";
const std::string kComplete = std::string(UpgradeTitle) + "|" + UpgradeComplete + "|OK";

// An older file with the older field names: one settings row, `authors` profiles, five servers.
std::string olderDatabase(int authors) {
    // Only some of the current fields are present, and several have their older names, so the
    // tests can tell a copied value from a renamed one and from a default.
    std::string sql =
        "CREATE TABLE GeneralSettings (DigitalRoamlinePath TEXT, OptImportPathA TEXT, BackupPath TEXT, "
        "DeleteDays TEXT, RoamlineClearDelay TEXT, OEMLogo TEXT, OptMemCloneOlympusToo INTEGER, AutoFtpUpload INTEGER);"
        "INSERT INTO GeneralSettings VALUES ('E:\\', 'f:\\DSS_FLDA', 'C:\\Old\\Backup', '14', '4', 'QM7315', 0, 1);"
        "CREATE TABLE Authors (NumericSorter INTEGER, RoamlineID TEXT, AuthorID TEXT, AuthorLastName TEXT, "
        "Worktype TEXT, PathAPriority INTEGER);"
        "CREATE TABLE FtpSettings (ID INTEGER, FtpServerName TEXT, FtpServerUserID TEXT, FtpServerPassword TEXT, "
        "FtpPassiveModeCheck INTEGER);";
    // The sorter is set 100 above the position, so profile 3 is 103 with the ID OL03. If the
    // import copied the sorter or paired rows by it, the results would show it at once.
    for (int n = 1; n <= authors; ++n) {
        const std::string id = "OL" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        sql += "INSERT INTO Authors VALUES (" + std::to_string(n + 100) + ", '" + id + "', '" + std::to_string(n) +
               "', 'Old" + std::to_string(n) + "', '5', 1);";
    }
    // Each server has its own name and password, so a test can tell which row a copied value came
    // from.
    for (int n = 1; n <= 5; ++n)
        sql += "INSERT INTO FtpSettings VALUES (" + std::to_string(n) + ", 'old" + std::to_string(n) +
               ".example', 'typist', 'secret" + std::to_string(n) + "', 1);";
    return sql;
}

class OldDatabaseImportTest : public FrameTest {
protected:
    // SQLite creates a missing database file but not a missing folder, so the parent folder is
    // made before the SQL runs.
    void placeOlder(const std::string& sql) {
        auto file = h.host(OldDatabaseFile);
        std::filesystem::create_directories(file.parent_path());
        db::runSetUpSql(file, sql, true);
    }
    // The answers are queued in the order in which the boxes appear: first the question, then the
    // closing message. The import runs inside runUntilEnd, which must report false. When no older
    // file is placed, no box appears at all.
    void import(const char* answer = "Yes") {
        h.answer(UpgradeTitle, answer, true);
        h.answer(UpgradeTitle, "OK", true);
        ASSERT_FALSE(h.runUntilEnd([&] { ImportOldDatabase(program()); }));
    }
    std::string q(const std::string& sql) { return h.query(sql); }
    bool exists(const std::string& path) { return h.files().fileExists(path); }
};

TEST_F(OldDatabaseImportTest, NothingPlacedShowsAndChangesNothing) {
    import();
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(exists(OldDatabaseArchive));
    EXPECT_FALSE(exists(UpgradeMarker));
}

TEST_F(OldDatabaseImportTest, TheFieldMapTakesOlderNamesDefaultsAndConversions) {
    // The current row is first given values unlike the defaults, so a field that the import resets
    // can be told from one it leaves alone. The skin number is the one that must survive.
    h.sql(
        "UPDATE GeneralSettings SET WordProcessorPath = 'Other.exe', TitleBarWidth = 'x', OptImportPathB = 'keep?', "
        "FaciaImagesPointer = '2', ProcessAsap = 0");
    placeOlder(olderDatabase(3));
    import();
    EXPECT_THAT(boxes(), ElementsAre(kQuestion, kComplete));
    struct Case {
        const char* field;
        std::string value;
    };
    // Three rules meet here. A field found in the older file is copied, some with a conversion:
    // 'E:\' is cut to 'E' and the logo 'QM7315' becomes 'RLK'. A renamed field is read under its
    // older name. A field the older file lacks gets its default, so ProcessAsap goes from 0 to 1
    // and 'keep?' is emptied.
    const Case cases[] = {
        {"RecorderPath", "E"},  // the first character of "E:\"
        {"OptImportPathA", "f:\\DSS_FLDA"},
        {"OptImportPathB", ""},  // default empty, no older field
        {"BackupPath", "C:\\Old\\Backup"},
        {"DeleteDays", "14"},
        {"RecorderClearDelay", "4"},  // from RoamlineClearDelay
        {"OEMLogo", "RLK"},
        {"WordProcessorPath", "Write.exe"},
        {"TitleBarWidth", "1041" + std::string(26, ' ') + "Norvane"},
        {"OptMemCloneOlympusToo", "0"},
        {"ProcessAsap", "1"},
        {"AutoFtpUpload", "1"},
        {"FaciaImagesPointer", "2"},  // never written
    };
    for (const Case& c : cases)
        EXPECT_EQ(q(std::string("SELECT ") + c.field + " FROM GeneralSettings"), c.value) << c.field;
}

TEST_F(OldDatabaseImportTest, NewerNamesWinAndAnotherCaseOfTheLogoIsCopied) {
    // Both names of a field are present with different values, so the result shows which one is
    // read. The logo is in lower case because the conversion matches 'QM7315' exactly, and
    // 'qm7315' passes through unchanged.
    placeOlder(
        "CREATE TABLE GeneralSettings (DigitalRoamlinePath TEXT, RecorderPath TEXT, RoamlineClearDelay TEXT, "
        "RecorderClearDelay TEXT, OEMLogo TEXT);"
        "INSERT INTO GeneralSettings VALUES ('E:\\', 'g', '4', '9', 'qm7315');"
        "CREATE TABLE Authors (RecorderID TEXT, RoamlineID TEXT);"
        "INSERT INTO Authors VALUES ('NEW1', 'OLD1');"
        "CREATE TABLE FtpSettings (FtpServerName TEXT);");
    import();
    EXPECT_EQ(q("SELECT RecorderPath || '|' || RecorderClearDelay || '|' || OEMLogo FROM GeneralSettings"),
              "g|9|qm7315");
    EXPECT_EQ(q("SELECT RecorderID FROM Authors WHERE NumericSorter = 1"), "NEW1");
}

TEST_F(OldDatabaseImportTest, AuthorRowsArePairedByPositionAndTheSorterStays) {
    // One size is below the ten current profiles and one is above, which covers both ends of the
    // pairing: current rows without a partner and older rows without one. Each size gets its own
    // harness, since an import changes the database it runs on.
    for (int older : {3, 12}) {
        vb::test::ProgramHarness fresh;
        AddFrame(fresh.program());
        // Ten current profiles, so that twelve older ones are more than it holds.
        fresh.sql(
            "DELETE FROM Authors WHERE NumericSorter > 10;"
            "UPDATE Authors SET AuthorLastName = 'Current' || NumericSorter");
        auto file = fresh.host(OldDatabaseFile);
        std::filesystem::create_directories(file.parent_path());
        db::runSetUpSql(file, olderDatabase(older), true);
        fresh.answer(UpgradeTitle, "Yes", true);
        fresh.answer(UpgradeTitle, "OK", true);
        ASSERT_FALSE(fresh.runUntilEnd([&] { ImportOldDatabase(fresh.program()); }));

        // The sorters stay 1 to 4 although the older rows carry 101 and up. With three older rows,
        // the fourth current row has no partner and keeps its empty ID and its name.
        EXPECT_EQ(fresh.query("SELECT group_concat(NumericSorter || ':' || RecorderID || ':' || AuthorLastName, ',') "
                              "FROM (SELECT * FROM Authors ORDER BY NumericSorter LIMIT 4)"),
                  older == 3 ? "1:OL01:Old1,2:OL02:Old2,3:OL03:Old3,4::Current4"
                             : "1:OL01:Old1,2:OL02:Old2,3:OL03:Old3,4:OL04:Old4")
            << older;
        // Row 10 is the last current one. Twelve older rows reach it, so it takes OL10, while
        // three leave it untouched.
        EXPECT_EQ(fresh.query("SELECT RecorderID || ':' || AuthorLastName FROM Authors WHERE NumericSorter = 10"),
                  older == 3 ? ":Current10" : "OL10:Old10");
        // Older rows 11 and 12 have no current row to go into and are dropped. The import never
        // adds profiles.
        EXPECT_EQ(fresh.query("SELECT count(*) FROM Authors"), "10");
        // The older file supplies only PathAPriority, 1. PathBPriority falls to its default 0 and
        // PathAWorktype to an empty text, which gives '1' + '0' + '' = '10'. A NULL in any of the
        // three would make the whole SQL concatenation NULL, so the defaults have to be real
        // values.
        EXPECT_EQ(
            fresh.query("SELECT PathAPriority || PathBPriority || PathAWorktype FROM Authors WHERE NumericSorter = 1"),
            "10")
            << "defaults under the older values";
        // Having more older profiles than current ones still counts as a complete import, not as a
        // failed table.
        EXPECT_EQ(fresh.backend().shownBoxes().back().text, UpgradeComplete) << older;
    }
}

TEST_F(OldDatabaseImportTest, OnlyTheFirstServerIsCopiedWithItsPasswordProtected) {
    placeOlder(olderDatabase(1));
    import();
    // The older file has five servers, yet rows 2 to 5 keep their current names.
    EXPECT_EQ(q("SELECT group_concat(FtpServerName, ',') FROM (SELECT * FROM FtpSettings ORDER BY ID)"),
              "old1.example,Ftp2,Ftp3,Ftp4,Ftp5");
    // Plain SQL shows what is really on disk: the protected form with its prefix, and no trace of
    // the clear text.
    const std::string stored = q("SELECT FtpServerPassword FROM FtpSettings WHERE ID = 1");
    EXPECT_EQ(stored.rfind("vbx1:", 0), 0u) << "stored protected";
    EXPECT_EQ(stored.find("secret1"), std::string::npos);
    // Read through the data control, the same field comes back in clear, so the protection is
    // undone on reading and callers see the original password.
    db::DataControl servers(h.database());
    servers.setRecordSource("FtpSettings");
    servers.refresh();
    EXPECT_EQ(servers.text("FtpServerPassword"), "secret1");
    EXPECT_EQ(servers.text("FtpServerUserID"), "typist");
}

TEST_F(OldDatabaseImportTest, QueuedAndBackedUpNamesTakeTheGraveAccentButNeverReplaceAFile) {
    placeOlder(olderDatabase(1) + "UPDATE GeneralSettings SET BackupPath = 'C:\\Old\\Backup';");
    const std::string queue = folders::PendingTransportFolder;
    // This name would become a`b.dss, which the next line already puts there. The pair sets up the
    // clash in which the rename has to be left out.
    h.put(queue + "\\a-b.dss", "dash");
    h.put(queue + "\\a`b.dss", "grave");
    // Every dash in a name is replaced, not just the first: 'C;-Typing-In=x-1.dss' becomes
    // 'C;`Typing`In=x`1.dss'.
    h.put(queue + "\\C;-Typing-In=x-1.dss", "queued");
    h.put(queue + "\\plain.dss", "plain");
    h.put("C:\\Old\\Backup\\k-1.dss", "backup");
    h.put("C:\\Elsewhere\\k-1.dss", "outside");
    import();
    EXPECT_THAT(*h.files().listFiles(queue), ElementsAre("a-b.dss", "a`b.dss", "C;`Typing`In=x`1.dss", "plain.dss"));
    // The content shows that the existing file was not overwritten by the one with the dash.
    EXPECT_EQ(*h.files().readWholeFile(queue + "\\a`b.dss"), "grave");
    // The backup folder searched is the one named in the older settings. The file of the same name
    // elsewhere shows that the renaming is confined to the queue and that folder.
    EXPECT_TRUE(exists("C:\\Old\\Backup\\k`1.dss"));
    EXPECT_TRUE(exists("C:\\Elsewhere\\k-1.dss"));
    EXPECT_EQ(state().PendingTransportFolder, queue);
    EXPECT_EQ(state().BackupPath, "C:\\Old\\Backup");
}

TEST_F(OldDatabaseImportTest, TheMarkerMakesTheNextStartArchiveOwnerOnlyAndAskNothing) {
    placeOlder(olderDatabase(1));
    // The clock is fixed so that the marker's text can be compared whole. The single-digit minute
    // and second show the padding: 4 and 5 are written as 04 and 05.
    h.backend().setWallClock({2026, 12, 15, 23, 4, 5});
    import();
    EXPECT_EQ(*h.files().readWholeFile(UpgradeMarker), "\"Voxbridge upgrade finished: 2026-12-15 23:04:05\"\r\n");
    EXPECT_TRUE(exists(OldDatabaseFile)) << "archived only at the next start";

    // The second import stands for the next start. It finds the marker, so it moves the older file
    // to the archive and removes the marker without showing a box; the count of boxes taken here
    // must not grow.
    const auto asked = boxes().size();
    import();
    EXPECT_EQ(boxes().size(), asked);
    EXPECT_FALSE(exists(OldDatabaseFile));
    EXPECT_FALSE(exists(UpgradeMarker));
    ASSERT_TRUE(exists(OldDatabaseArchive));
    // The archive still holds the older passwords in clear, so only its owner may read or write
    // it. The mask leaves out everything but the permission bits.
    auto perms = std::filesystem::status(h.host(OldDatabaseArchive)).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// An older file in write-ahead form: the first server's password is changed in its log only.
// It is read whole from a private copy, nothing is made beside it, and the archive holds the
// log's content in one file, owner-only, the log and shared memory going with the file.
TEST_F(OldDatabaseImportTest, AFileInWriteAheadFormIsReadAndArchivedWholeWithNothingLeftBeside) {
    // The private copies are made in a temporary folder of this test's own.
    vb::test::TempDir temp;
    // Points TMPDIR at the test's folder and puts it back in the destructor, which also runs when
    // a failed ASSERT leaves the test early. It is declared after the folder and so destroyed
    // before it, which means TMPDIR never names a folder that is gone.
    struct OwnTemporaryFolder {
        // Stays empty when TMPDIR was not set at all, so that the destructor removes the variable
        // instead of leaving it set to an empty text.
        std::optional<std::string> was;
        explicit OwnTemporaryFolder(const std::filesystem::path& folder) {
            if (const char* t = std::getenv("TMPDIR")) was = t;
            ::setenv("TMPDIR", folder.c_str(), 1);
        }
        ~OwnTemporaryFolder() {
            if (was) ::setenv("TMPDIR", was->c_str(), 1);
            else ::unsetenv("TMPDIR");
        }
    } ownTemporaryFolder(temp.path());
    // The main file gets a password of its own, so reading it without the log would yield 'before'
    // and not merely an empty value.
    placeOlder(olderDatabase(1) + "UPDATE FtpSettings SET FtpServerPassword = 'before' WHERE ID = 1;");
    const auto file = h.host(OldDatabaseFile);
    const auto folder = file.parent_path();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Closing the last connection would normally write the log back into the database and delete
    // it. Turning that off leaves the -wal file in place with the change still only in it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; UPDATE FtpSettings SET FtpServerPassword = 'in the log' "
                           "WHERE ID = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // With the shared memory file removed, only the database and its log remain. Opening them in
    // place would make SQLite create this file again, which the later check of the folder would
    // reveal.
    std::filesystem::remove(folder / "Norvane_Voxbridge.mdb-shm");
    // Confirms the setup: the new password is not in the main file, so if the import finds it, it
    // must have read the log.
    ASSERT_EQ(vb::test::readFile(file).find("in the log"), std::string::npos);
    // Collected into a set because a directory is listed in no fixed order.
    auto names = [&] {
        std::set<std::string> in;
        for (const auto& e : std::filesystem::directory_iterator(folder)) in.insert(e.path().filename().string());
        return in;
    };

    import();
    EXPECT_THAT(boxes(), ElementsAre(kQuestion, kComplete));
    db::DataControl servers(h.database());
    servers.setRecordSource("FtpSettings");
    servers.refresh();
    EXPECT_EQ(servers.text("FtpServerPassword"), "in the log");
    // The older file and its log are still there after the import, with only the marker added. No
    // -shm file has appeared.
    EXPECT_EQ(names(),
              (std::set<std::string>{"Norvane_Voxbridge.mdb", "Norvane_Voxbridge.mdb-wal", "UpgradeFinished.txt"}));

    import();
    // After the second start only the archive is left: the file, its log and the marker are all
    // gone.
    EXPECT_EQ(names(), std::set<std::string>{"Norvane_Voxbridge.md1"});
    const std::string archive = vb::test::readFile(h.host(OldDatabaseArchive));
    EXPECT_NE(archive.find("in the log"), std::string::npos);
    ASSERT_GT(archive.size(), 19u);
    // Byte 18 of an SQLite header is the write version: 1 means a rollback journal, 2 means
    // write-ahead logging. A 2 here would make the next opening look for a log beside the archive.
    EXPECT_EQ(archive[18], 1) << "one file, out of write-ahead form";
    EXPECT_EQ(std::filesystem::status(h.host(OldDatabaseArchive)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "the private copies are gone";
}

TEST_F(OldDatabaseImportTest, NoArchivesAtOnceAndTheNextStartAsksNothing) {
    placeOlder(olderDatabase(1));
    // The content is kept so that the archive can be compared byte for byte. After a No, the file
    // is moved as it is, without being read into the current settings.
    const std::string before = *h.files().readWholeFile(OldDatabaseFile);
    import("No");
    EXPECT_EQ(*h.files().readWholeFile(OldDatabaseArchive), before);
    EXPECT_FALSE(exists(OldDatabaseFile));
    EXPECT_FALSE(exists(UpgradeMarker));
    // The older file would have given 'E' here, so the empty value shows that nothing was copied.
    EXPECT_EQ(q("SELECT RecorderPath FROM GeneralSettings"), "");
    const auto asked = boxes().size();
    import();
    EXPECT_EQ(boxes().size(), asked);
}

TEST_F(OldDatabaseImportTest, AnUnreadableFileOrTableIsReportedAndAskedAgainNextTime) {
    struct Case {
        std::string older;
        std::string tables;
    };
    // The first case has no SQL and stands for a file that is not a database, so all three tables
    // fail. In the second, only FtpSettings is missing. Its Authors table has no rows but is not
    // reported, because an empty table is still readable.
    const Case cases[] = {
        {"", "GeneralSettings, Authors, FtpSettings"},
        {"CREATE TABLE GeneralSettings (RecorderPath TEXT); INSERT INTO GeneralSettings VALUES ('h');"
         "CREATE TABLE Authors (RecorderID TEXT);",
         "FtpSettings"},
    };
    for (const Case& c : cases) {
        vb::test::ProgramHarness fresh;
        AddFrame(fresh.program());
        if (c.older.empty()) fresh.put(OldDatabaseFile, "this is no database at all");
        else {
            auto file = fresh.host(OldDatabaseFile);
            std::filesystem::create_directories(file.parent_path());
            db::runSetUpSql(file, c.older, true);
        }
        fresh.answer(UpgradeTitle, "Yes", true);
        fresh.answer(UpgradeTitle, "OK", true);
        ASSERT_FALSE(fresh.runUntilEnd([&] { ImportOldDatabase(fresh.program()); }));
        const auto& shown = fresh.backend().shownBoxes();
        // The question is still asked before the file turns out to be unreadable, and the failure
        // is told in the closing box.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, UpgradeTablesFailed + c.tables);
        // Without a marker and with the file still in place, the next start finds the same
        // situation and asks again.
        EXPECT_FALSE(fresh.files().fileExists(UpgradeMarker)) << c.tables;
        EXPECT_TRUE(fresh.files().fileExists(OldDatabaseFile)) << c.tables;
    }
}

TEST_F(OldDatabaseImportTest, AValueTooLongForItsFieldKeepsOnlyItselfOutAndIsReported) {
    placeOlder(olderDatabase(1) + "UPDATE FtpSettings SET FtpServerName = 'a.name.too.long.for.it' WHERE ID = 1;");
    import();
    EXPECT_EQ(boxes().back(), std::string(UpgradeTitle) + "|" + UpgradeTablesFailed + "FtpSettings|OK");
    // Only the name is left out and keeps its current value 'Ftp1'. The user ID from the same
    // older row is still copied, so one bad value does not cost the whole row.
    EXPECT_EQ(q("SELECT FtpServerName || '|' || FtpServerUserID FROM FtpSettings WHERE ID = 1"), "Ftp1|typist");
    EXPECT_EQ(q("SELECT RecorderPath FROM GeneralSettings"), "E") << "the other tables are copied";
    // A single value left out is enough to withhold the marker, so the import will be offered
    // again.
    EXPECT_FALSE(exists(UpgradeMarker));
}

}  // namespace
}  // namespace vb::frame::test
