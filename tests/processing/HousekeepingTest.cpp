/*
 * Runs the backup purge, the sweep of failed pending dictations and the setting aside of a pending
 * dictation against files on a mapped D: drive with a fixed clock. The fixture sets the backup
 * root, a one-day retention and the time; each test puts small files in place, runs an operation
 * and checks which paths remain. The operations read BackupPath and DeleteDays from the program
 * state when they run, so a test can change these between calls.
 */
#include "processing/Housekeeping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/Attributes.h"
#include "processing/AddProcessing.h"
#include "support/ProgramHarness.h"

namespace vb::processing {
namespace {

const std::string kPending = std::string(frame::folders::PendingProcessingFolder) + "\\";
const std::string kBackup = "D:\\Backup";
const std::string kErrors = kBackup + "\\DssConversionErrorFiles\\";

class HousekeepingTest : public ::testing::Test {
protected:
    vb::test::ProgramHarness h;

    // The clock's 30 seconds matter: a file stamped 4 19 2010 12 0 0 is a day and 30 seconds old,
    // and with DeleteDays at 1 it still has to be kept.
    HousekeepingTest() {
        h.mapDrive('d', fs::DriveType::Fixed);
        h.state().BackupPath = kBackup;
        h.state().Processing.DeleteDays = "1";
        h.backend().setWallClock({2010, 4, 20, 12, 0, 30});
        AddProcessing(h.program());
    }
    bool exists(const std::string& path) { return h.files().fileExists(path); }
    void readOnly(const std::string& path) { ASSERT_TRUE(h.files().setAttributes(path, fs::Attr::ReadOnly)); }
};

TEST_F(HousekeepingTest, PurgeWalksEveryBackupFolder) {
    struct File {
        std::string path;
        bool kept;
    };
    // The age comes from the stamp in the name, either spelled with blanks (24-hour or with PM) or
    // run together, where RX12007041810130509 reads 04 18 10 13 05 09. At the limit, 12:00:00 on
    // 19 April stays while 11:59:59 and 11:59:00 go, so the cut falls on the minute. A name
    // without a stamp, or with month 13, is kept.
    const std::vector<File> files = {
        // Listed first and read-only: passed over, the walk goes on.
        {kBackup + "\\A;`Old=RX120070 1 1 2010 0 0 0.dss", true},
        {kBackup + "\\C;`Export`In=0042 0 Lastname 471 4 19 2010 11 59 59 2 12 5 007 0 P_.gN4", false},
        {kBackup + "\\C;`Export`In=RX120070 4 19 2010 12 0 0 WORKTYPE 5.dss", true},  // exactly one day
        {kBackup + "\\C;`Export`In=RX12 Lastname B0000070 4 18 2010 1 06 02 PM.wav", false},
        {kBackup + "\\notes.txt", true},
        {kBackup + "\\OriginalFiles\\A-undated.dss", true},  // listed first in its folder
        {kBackup + "\\OriginalFiles\\RX12007041810130509_2.dss", false},
        {kBackup + "\\OriginalFiles\\RX12007041910120000.dss", true},
        {kBackup + "\\OriginalFiles\\RX12007041910115900.dss", false},
        {kBackup + "\\DssConversionErrorFiles\\RX12007041810130509.dss", false},
        {kBackup + "\\ZeroLengthErrorFiles\\RX12007041810130509.dss", false},
        {kBackup + "\\ZeroLengthErrorFiles\\RX12007134510130509.dss", true},  // no such date
    };
    for (const File& f : files) h.put(f.path, "x");
    // Its stamp of 1 January is long past the limit, so the attribute is what keeps this file.
    readOnly(files[0].path);

    frame::Operations::run(h.program().ops.PurgeExpiredBackups);
    for (const File& f : files) EXPECT_EQ(exists(f.path), f.kept) << f.path;
}

TEST_F(HousekeepingTest, PurgeKeepsEverythingWithoutBackupFolderOrRetention) {
    // With D:\Backup and one day this file would go, as 18 April 13:05:09 is nearly two days
    // before the clock. Its survival therefore comes from the settings of each row.
    const std::string expired = kBackup + "\\OriginalFiles\\RX12007041810130509.dss";
    h.put(expired, "x");
    struct Setting {
        const char* backupPath;
        const char* deleteDays;
    };
    // Zero, empty and non-numeric days switch the purge off; read as a limit of no days they would
    // empty the folders.
    for (const Setting& s :
         {Setting{"", "1"}, Setting{"D:\\Backup", "0"}, Setting{"D:\\Backup", ""}, Setting{"D:\\Backup", "x"}}) {
        h.state().BackupPath = s.backupPath;
        h.state().Processing.DeleteDays = s.deleteDays;
        PurgeExpiredBackups(h.program());
        EXPECT_TRUE(exists(expired)) << s.backupPath << "/" << s.deleteDays;
    }
}

TEST_F(HousekeepingTest, SweepDeletesOnlyExactCopiesOfFailedConversions) {
    struct File {
        std::string name;
        std::string pendingBytes;
        std::string errorName;  // empty: no error copy
        std::string errorBytes;
        bool kept;
    };
    // The second pair has ten bytes on both sides, so comparing sizes cannot settle it and the
    // contents must be read. In the fourth the names differ in case, which is enough for the sweep
    // to find no copy.
    const std::vector<File> files = {
        {"RX12007041810130501.dss", "same bytes", "RX12007041810130501.dss", "same bytes", false},
        {"RX12007041810130502.dss", "same size!", "RX12007041810130502.dss", "other size", true},
        {"RX12007041810130503.dss", "short", "RX12007041810130503.dss", "much longer", true},
        {"rx12007041810130504.dss", "same bytes", "RX12007041810130504.dss", "same bytes", true},
        {"RX12007041810130505.dss", "same bytes", "RX12007041810130505.dss", "same bytes", true},  // read-only
        {"RX12007041810130506.dss", "no copy", "", "", true},
    };
    for (const File& f : files) {
        h.put(kPending + f.name, f.pendingBytes);
        if (!f.errorName.empty()) h.put(kErrors + f.errorName, f.errorBytes);
    }
    readOnly(kPending + files[4].name);

    frame::Operations::run(h.program().ops.SweepFailedPendingDictations);
    for (const File& f : files) EXPECT_EQ(exists(kPending + f.name), f.kept) << f.name;
    EXPECT_TRUE(exists(kErrors + files[0].name));
}

// A dictation set aside is its only copy: a clash takes the next second's stamp (or a counted
// name where there is no stamp), never the other file's place; a copy with the same bytes is
// the one an earlier attempt made, and no second one is added.
TEST_F(HousekeepingTest, ASetAsideDictationNeverReplacesAFileThere) {
    struct Case {
        std::string name;
        std::vector<std::string> there;  // names in the folder before, each holding "earlier"
        std::string bytes;               // the pending file's
        std::string lands;               // where its copy is afterwards
    };
    const std::vector<Case> cases = {
        {"RX12007041810130509.dss", {}, "new", "RX12007041810130509.dss"},
        {"RX12007041810130509.dss", {"RX12007041810130509.dss"}, "new", "RX12007041810130510.dss"},
        {"RX12007123123235959_5.DSS",
         {"RX12007123123235959_5.DSS", "RX12007010124000000_5.DSS"},
         "new",
         "RX12007010124000001_5.DSS"},  // past the year's end, and on past the file there
        {"notes.dss", {"notes.dss", "notes (2).dss"}, "new", "notes (3).dss"},
        {"RX12007041810130509.dss", {"RX12007041810130509.dss"}, "earlier", "RX12007041810130509.dss"},
    };
    for (const Case& c : cases) {
        // The row's index gives each case a folder of its own. The subtraction works because c
        // refers to the element inside the vector; a copy would have an unrelated address.
        const std::string folder = kBackup + "\\Aside" + std::to_string(&c - cases.data());
        ASSERT_TRUE(h.files().createFolders(folder));
        for (const std::string& name : c.there) h.put(folder + "\\" + name, "earlier");
        h.put(kPending + c.name, c.bytes);
        ASSERT_TRUE(SetAsidePendingDictation(h.program(), c.name, folder)) << c.lands;
        EXPECT_EQ(h.files().readWholeFile(folder + "\\" + c.lands), c.bytes) << c.lands;
        for (const std::string& name : c.there) {
            // This holds for the last row, where the bytes match and the earlier file itself
            // counts as the copy.
            if (name == c.lands) continue;
            EXPECT_EQ(h.files().readWholeFile(folder + "\\" + name), "earlier") << name;
        }
        const std::size_t expected = c.there.size() + (c.bytes == "earlier" ? 0 : 1);
        EXPECT_EQ(h.files().listFiles(folder)->size(), expected) << c.lands;
        h.files().deleteFile(kPending + c.name);
    }
}

TEST_F(HousekeepingTest, SweepLimitsAndBackupPath) {
    // 100 waiting files: the one the listing returns last is not compared in this run.
    for (int n = 0; n < 100; ++n) h.put(kPending + "RX12" + std::to_string(100 + n) + ".dss", "x");
    // Error copies exist for the two ends of the run. The names are equally long and rise in the
    // order of creation, so RX12100 comes first and RX12199 last by either order.
    h.put(kErrors + "RX12100.dss", "x");
    h.put(kErrors + "RX12199.dss", "x");

    // Both pairs already match here, so the empty BackupPath is what holds the first sweep back.
    h.state().BackupPath = "";
    SweepFailedPendingDictations(h.program());
    EXPECT_TRUE(exists(kPending + "RX12100.dss"));

    h.state().BackupPath = kBackup;
    SweepFailedPendingDictations(h.program());
    EXPECT_FALSE(exists(kPending + "RX12100.dss"));
    EXPECT_TRUE(exists(kPending + "RX12199.dss"));
}

}  // namespace
}  // namespace vb::processing
