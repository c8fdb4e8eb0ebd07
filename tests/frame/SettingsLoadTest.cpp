// The settings load: folders, the settings row into the state, the resets, the passes it runs,
// the freeing of failed transports and the FTP server list.
#include <gmock/gmock.h>

#include <stdexcept>

#include "FrameTest.h"
#include "frame/SettingsLoad.h"
#include "platform/fs/Attributes.h"

namespace vb::frame::test {
namespace {

using ::testing::ElementsAre;

// Only the first and last of the five FTP slot folders are listed.
const char* const kWorkingFolders[] = {
    "C:\\Norvane\\Voxbridge\\PendingProcessing",
    "C:\\Norvane\\Voxbridge\\PendingTransport",
    "C:\\Norvane\\Voxbridge\\PlaceOldDatabaseHere",
    "C:\\Norvane\\Voxbridge\\Reports",
    "C:\\Norvane\\Voxbridge\\SanyoBuffer",
    "C:\\Norvane\\Voxbridge\\PendingFtpTransport\\Ftp1",
    "C:\\Norvane\\Voxbridge\\PendingFtpTransport\\Ftp5",
};

class SettingsLoadTest : public FrameTest {
protected:
    // Runs the load again in a program that has already started, so a test can change the
    // database, files or state in between and see what a later load does with them.
    void reload() { InitializeSettingsAndFolders(program()); }
    // The empty entry checks the root itself. With exist false, none of the four may be there, so
    // a half-made tree fails too.
    void expectBackupFolders(const std::string& root, bool exist) {
        for (const char* sub : {"", "\\OriginalFiles", "\\DssConversionErrorFiles", "\\ZeroLengthErrorFiles"})
            EXPECT_EQ(folderExists(root + sub), exist) << root + sub;
    }
};

TEST_F(SettingsLoadTest, MakesTheWorkingFoldersAndLoadsTheSettingsRow) {
    // The row is changed before the start because the start runs the load that reads it. The
    // toolbox letter has to be in place by then for the same reason.
    h.sql(
        "UPDATE GeneralSettings SET OptImportPathA = 'F:\\DSS_FLDA', OptImportPathE = '\\\\srv\\in', "
        "DeleteDays = '14', RecorderClearDelay = '9', BackupPath = 'C:\\Norvane\\Voxbridge\\BackupDictations'");
    toolboxLetterBox("f");
    ASSERT_FALSE(start());
    for (const char* folder : kWorkingFolders) EXPECT_TRUE(folderExists(folder)) << folder;
    expectBackupFolders("C:\\Norvane\\Voxbridge\\BackupDictations", true);

    const ProgramState& s = state();
    EXPECT_EQ(s.ImportPathA, "F:\\DSS_FLDA");
    EXPECT_EQ(s.ImportPathB, "");
    EXPECT_EQ(s.ImportPathE, "\\\\srv\\in");
    EXPECT_EQ(s.Processing.DeleteDays, "14");
    EXPECT_EQ(s.RecorderClearDelay, "9");
    EXPECT_EQ(s.RecorderPath, "f");
    // The recorder's folders are built from its letter: 'f' with ':\VoiceRec\Alarm' gives
    // 'f:\VoiceRec\Alarm'.
    EXPECT_EQ(s.SanyoAlarmFolder, "f:\\VoiceRec\\Alarm");
    EXPECT_EQ(s.SanyoOthersFolder, "f:\\VoiceRec\\Author01\\Others");
    EXPECT_EQ(s.Import.SanyoBufferFolder, "C:\\Norvane\\Voxbridge\\SanyoBuffer");
    EXPECT_EQ(s.PendingTransportFolder, "C:\\Norvane\\Voxbridge\\PendingTransport");
    EXPECT_EQ(s.PathPriority, "0");
    EXPECT_EQ(s.Import.ImportPathIndex, 1);
    EXPECT_EQ(s.Import.PollSlot, 1);
    EXPECT_EQ(s.Import.DisconnectBeepsLeft, 5);
    EXPECT_TRUE(s.DriveTypeCheckPending);
    EXPECT_EQ(s.Transport.FtpSlot, 1);
}

TEST_F(SettingsLoadTest, ASecondRunMakesNothingAndAsksNothing) {
    ASSERT_FALSE(start());
    // The transcript taken after the start must not grow during a second load, so loading again is
    // free of visible effects when nothing has changed.
    std::string before = h.transcript();
    reload();
    EXPECT_EQ(h.transcript(), before);
}

TEST_F(SettingsLoadTest, AnEmptyBackupPathMakesTheDefaultFoldersAndStaysEmpty) {
    h.sql("UPDATE GeneralSettings SET BackupPath = ''");
    ASSERT_FALSE(start());
    // The default folder is used only for making the folders. The empty setting is not replaced by
    // it, either in the state or by a later step of the load.
    expectBackupFolders("c:\\Norvane\\Voxbridge\\BackupDictations", true);
    EXPECT_EQ(state().BackupPath, "");
}

TEST_F(SettingsLoadTest, OnlyTheLastLevelOfTheBackupPathIsMade) {
    h.sql("UPDATE GeneralSettings SET BackupPath = 'C:\\Backups'");
    ASSERT_FALSE(start());
    expectBackupFolders("C:\\Backups", true);
    EXPECT_FALSE(folderExists("c:\\Norvane\\Voxbridge\\BackupDictations"));

    // 'C:\Backups' could be made because its parent is the root of the drive. Here the parent
    // 'C:\Missing' does not exist, so no folder is made, but the path is still taken into the
    // state as it stands.
    h.sql("UPDATE GeneralSettings SET BackupPath = 'C:\\Missing\\Backups'");
    reload();
    EXPECT_EQ(state().BackupPath, "C:\\Missing\\Backups");
    expectBackupFolders("C:\\Missing\\Backups", false);
}

TEST_F(SettingsLoadTest, WithoutTheToolboxTheRecorderLetterIsEmpty) {
    ASSERT_FALSE(start());
    EXPECT_EQ(state().RecorderPath, "");
    // The folders are built even from an empty letter, which leaves paths starting with a colon.
    // Code that uses them has to cope with paths that cannot exist.
    EXPECT_EQ(state().SanyoAlarmFolder, ":\\VoiceRec\\Alarm");
    EXPECT_EQ(state().SanyoBusinessFolder, ":\\VoiceRec\\Author01\\Business");
}

TEST_F(SettingsLoadTest, TheProcessingPassRunsQuietlyWithThePollingOff) {
    ASSERT_FALSE(start());
    bool quiet = false, polling = true;
    std::string listed;
    // The values are taken inside the pass because they hold only while it runs; SuppressQuery is
    // already cleared again when the load returns.
    program().ops.ProcessPendingDictations = [&] {
        quiet = state().SuppressQuery;
        polling = main().tmrImportFiles.enabled();
        listed = main().FileListPendingProcessing.path();
    };
    reload();
    EXPECT_TRUE(quiet);
    EXPECT_FALSE(polling);
    EXPECT_EQ(listed, folders::PendingProcessingFolder);
    EXPECT_FALSE(state().SuppressQuery);
}

TEST_F(SettingsLoadTest, FailedTransportsAreFreedAndHiddenFilesKeepTheirMarks) {
    ASSERT_FALSE(start());
    const std::string queued = "C:\\Norvane\\Voxbridge\\PendingTransport\\C`Typed=KT05012.dss";
    const std::string hidden = "C:\\Norvane\\Voxbridge\\PendingTransport\\.held.dss";
    h.put(queued, "dss");
    h.put(hidden, "dss");
    // The read-only mark is what holds a queued file back after a failed transport, and the load
    // clears it. The file whose name starts with a dot gets the same mark but counts as hidden and
    // is passed over.
    ASSERT_TRUE(h.files().setAttributes(queued, fs::Attr::ReadOnly));
    ASSERT_TRUE(h.files().setAttributes(hidden, fs::Attr::ReadOnly));
    reload();
    EXPECT_EQ(*h.files().getAttributes(queued) & fs::Attr::ReadOnly, 0u);
    // The name of the file that was freed stays behind in the transport state.
    EXPECT_EQ(state().Transport.TransportFile, "C`Typed=KT05012.dss");
    EXPECT_NE(*h.files().getAttributes(hidden) & fs::Attr::ReadOnly, 0u);
}

TEST_F(SettingsLoadTest, TheFtpListHoldsTheFirstFiveRowsAndIsNeverRepeated) {
    ASSERT_FALSE(start());
    EXPECT_THAT(main().comboFtpServerNames.items(), ElementsAre("Ftp1", "Ftp2", "Ftp3", "Ftp4", "Ftp5"));
    EXPECT_EQ(main().comboFtpServerNames.listIndex(), -1);

    // Rows 6 and 7 lie past the five slots and must be left out. A NULL name becomes an empty
    // entry instead of being skipped, so that the position in the list still matches the row.
    h.sql(
        "INSERT INTO FtpSettings (ID, FtpServerName) VALUES (6, 'Ftp6'), (7, 'Ftp7');"
        "UPDATE FtpSettings SET FtpServerName = NULL WHERE ID = 2");
    reload();
    EXPECT_THAT(main().comboFtpServerNames.items(), ElementsAre("Ftp1", "", "Ftp3", "Ftp4", "Ftp5"));

    // The list is rebuilt at each load, so it shrinks to three entries when only three rows are
    // left.
    h.sql("DELETE FROM FtpSettings WHERE ID > 3");
    reload();
    EXPECT_THAT(main().comboFtpServerNames.items(), ElementsAre("Ftp1", "", "Ftp3"));
}

TEST_F(SettingsLoadTest, ClearPasswordsAreStoredProtectedAtEveryLoad) {
    h.sql("UPDATE FtpSettings SET FtpServerPassword = 'pw-three' WHERE ID = 3");
    ASSERT_FALSE(start());
    EXPECT_EQ(h.query("SELECT substr(FtpServerPassword, 1, 5) FROM FtpSettings WHERE ID = 3"), "vbx1:");

    // A password written in clear after the start is caught by the next load. The count of 2
    // covers this row and row 3, which is already protected and must stay readable.
    h.sql("UPDATE FtpSettings SET FtpServerPassword = 'pw-five' WHERE ID = 5");
    reload();
    EXPECT_EQ(h.query("SELECT count(*) FROM FtpSettings WHERE FtpServerPassword LIKE 'vbx1:%'"), "2");
    EXPECT_EQ(h.query("SELECT count(*) FROM FtpSettings WHERE FtpServerPassword LIKE 'pw-%'"), "0");
    ui::Data& servers = main().dataFtpSettings;
    // Two steps from the first row lead to ID 3. It has been through two loads by now, so the
    // clear text also shows that it was not protected a second time.
    servers.moveFirst();
    servers.moveNext();
    servers.moveNext();
    EXPECT_EQ(servers.text("FtpServerPassword"), "pw-three");
}

TEST_F(SettingsLoadTest, AFailingSweepDoesNotSkipTheLaterSteps) {
    ASSERT_FALSE(start());
    const std::string queued = "C:\\Norvane\\Voxbridge\\PendingTransport\\C`Typed=KT05012.dss";
    h.put(queued, "dss");
    ASSERT_TRUE(h.files().setAttributes(queued, fs::Attr::ReadOnly));
    // The label is shown and the list emptied beforehand, so that each later step leaves a visible
    // trace if it runs.
    main().lblTransportFault.setVisible(true);
    main().comboFtpServerNames.clear();
    program().ops.SweepFailedPendingDictations = [] { throw std::runtime_error("cannot delete"); };
    bool processed = false;
    // The pass notes that it was reached and then fails as well. SuppressQuery must still be
    // cleared, or questions would stay suppressed after a failed pass.
    program().ops.ProcessPendingDictations = [&] {
        processed = true;
        throw std::runtime_error("pass failed");
    };
    reload();
    EXPECT_TRUE(processed);
    EXPECT_FALSE(state().SuppressQuery);
    EXPECT_FALSE(main().lblTransportFault.visible());
    EXPECT_EQ(*h.files().getAttributes(queued) & fs::Attr::ReadOnly, 0u);
    EXPECT_EQ(main().comboFtpServerNames.listCount(), 5);
}

TEST_F(SettingsLoadTest, BothTransportFaultLabelsAreHidden) {
    // The monitor is put in place before the start, and its label is kept by reference so that it
    // can be checked after the reload.
    auto& monitorFault = vb::test::StandInMonitor::in(program()).lblTransportFault();
    ASSERT_FALSE(start());
    monitorFault.setVisible(true);
    main().lblTransportFault.setVisible(true);
    state().RetryCountdown = 7;
    reload();
    EXPECT_FALSE(monitorFault.visible());
    EXPECT_FALSE(main().lblTransportFault.visible());
    EXPECT_EQ(state().RetryCountdown, 0);
}

TEST_F(SettingsLoadTest, ForgettingAnUnplugWaitLiftsTheDisconnectStatus) {
    ASSERT_FALSE(start());
    struct Case {
        const char* before;
        const char* after;
    };
    // Only Disconnect is tied to waiting for the unplugging, so only it falls back to Idle. A
    // status such as Importing belongs to other work and is kept, although the wait itself is
    // dropped in all three cases.
    for (const Case& c : {Case{"Disconnect", "Idle"}, Case{"Importing", "Importing"}, Case{"Idle", "Idle"}}) {
        SetProgramStatus(program(), c.before);
        state().Import.AwaitingDisconnect = true;
        reload();
        EXPECT_EQ(ProgramStatus(program()), c.after) << c.before;
        EXPECT_FALSE(state().Import.AwaitingDisconnect);
    }
    EXPECT_EQ(main().shapeMessage.fillColor(), ui::rgb(192, 255, 192));
}

}  // namespace
}  // namespace vb::frame::test
