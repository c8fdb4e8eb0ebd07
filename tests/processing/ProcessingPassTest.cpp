/*
 * Runs whole processing passes over files in the pending folder and checks where each file ends
 * up, what the displays show and how much program time goes by. A file that is handled leaves the
 * pending folder and is followed by a pause of one second, so elapsed time also counts the files
 * handled. Files that their settings hold back stay where they are and cost no time. Two tests
 * schedule an action at 500 milliseconds to look into the first pause while the pass is still
 * running.
 */
#include "processing/ProcessingPass.h"

#include <gtest/gtest.h>

#include "PassTest.h"

namespace vb::processing::test {
namespace {

class ProcessingPassTest : public PassTest {
protected:
    ui::TextBox& txtPleaseWait = vb::test::StandInMonitor::in(h.program()).txtPleaseWait();
    std::vector<std::string> pleaseWait;

    ProcessingPassTest() {
        // Records each text in turn, so a test can check the whole sequence and also that nothing
        // was shown at all.
        txtPleaseWait.onChange = [this] { pleaseWait.push_back(txtPleaseWait.text()); };
    }
};

TEST_F(ProcessingPassTest, EmptyFolderTouchesNoDisplay) {
    // Any status other than Idle would do: a pass with files ends on Idle, so finding this text
    // again proves the display was left alone. The flags are still cleared and the import timer
    // still restarted.
    frame::SetProgramStatus(program(), "Transporting");
    h.state().Processing.SendAll = true;
    h.state().ImportedAwaitingProcessing = true;
    main().tmrImportFiles.setEnabled(false);
    runPass();
    EXPECT_FALSE(h.state().Processing.SendAll);
    EXPECT_FALSE(h.state().ImportedAwaitingProcessing);
    EXPECT_TRUE(main().tmrImportFiles.enabled());
    EXPECT_EQ(status(), "Transporting");
}

TEST_F(ProcessingPassTest, FilesAreQueuedOnePerSecondWithProgress) {
    // At 2500 bytes the files are clear of the small-file rule, which catches the 1999-byte files
    // further down.
    for (const char* n : {"RX12001041810130509.dss", "RX12002041810130509.dss", "RX12003041810130509.dss"})
        pending(n, std::string(2500, 'a'));
    // An unknown recorder stays pending, untouched, and is passed over.
    const std::string unknown(2500, 'u');
    pending("QQ77004041810130509.dss", unknown);
    main().tmrImportFiles.setEnabled(false);
    const ui::Millis start = h.app().now();
    runPass();

    EXPECT_EQ(queuedNames().size(), 3u);
    EXPECT_EQ(pendingNames(), std::vector<std::string>{"QQ77004041810130509.dss"});
    EXPECT_EQ(bytesOf(kPending + "QQ77004041810130509.dss"), unknown);
    EXPECT_EQ(pleaseWait, (std::vector<std::string>{"Processing 1", "Processing 2", "Processing 3"}));
    // Three seconds for four files: the unknown recorder's file adds no pause.
    EXPECT_EQ(h.app().now() - start, 3000);
    EXPECT_EQ(status(), "Idle");
    EXPECT_EQ(main().lblProgress.caption(), "Idle");
    EXPECT_EQ(main().shapeMessage.fillColor(), ui::rgb(192, 255, 192));
    EXPECT_EQ(main().progressBarImportingJobs.max(), 1);
    EXPECT_TRUE(main().tmrImportFiles.enabled());
    // The backups carry the queue names.
    for (const auto& name : queuedNames()) EXPECT_TRUE(h.files().fileExists(kBackup + "\\" + name)) << name;
}

// Files that only other settings can let through (no author for the recorder ID, an export
// folder that cannot be queued, a WMA under a converting format) cost no count, no "Processing"
// and no pause, and later passes leave them alone until they change or the settings load.
TEST_F(ProcessingPassTest, FilesLeftForTheirSettingsCostNothingUntilTheyOrTheSettingsChange) {
    profile(3,
            "RecorderID = 'EQ01', AuthorID = '3', AuthorLastName = 'Eq', DefaultExportPath = 'C:\\A=B', "
            "DefaultConversionStatus = 'kT7', QueryStatus = 'N'");
    profile(4,
            "RecorderID = 'WM01', AuthorID = '4', AuthorLastName = 'Wm', DefaultExportPath = 'C:\\Export\\In', "
            "DefaultConversionStatus = 'gN4', DefaultWavConvMode = '11', QueryStatus = 'N'");
    const std::vector<std::string> waiting = {"QQ77004041810130509.dss", "EQ01005041810130509.dss",
                                              "WM01006041810130509.wma"};
    for (const std::string& name : waiting) pending(name, std::string(2500, 'w'));
    std::vector<std::string> statuses;
    // The label changes with the status, so this catches a status that appears during the pass and
    // is gone again by its end.
    main().lblShapeMessage.onChange = [&] { statuses.push_back(status()); };
    // Clears both records first, so that each call reports on its own pass, and returns the
    // program time it took.
    const auto passCosts = [&] {
        pleaseWait.clear();
        statuses.clear();
        const ui::Millis start = h.app().now();
        runPass();
        return h.app().now() - start;
    };
    // The first round meets the files for the first time and the second finds them already
    // remembered; both must cost nothing.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(passCosts(), 0) << pass;
        EXPECT_TRUE(pleaseWait.empty()) << pass;
        EXPECT_TRUE(statuses.empty()) << pass;
        EXPECT_EQ(pendingNames().size(), 3u) << pass;
    }

    // The author added: still left alone until the file changes.
    profile(5,
            "RecorderID = 'QQ77', AuthorID = '5', AuthorLastName = 'Qq', DefaultExportPath = 'C:\\Export\\In', "
            "DefaultConversionStatus = 'kT7', QueryStatus = 'N'");
    EXPECT_EQ(passCosts(), 0);
    // The new size and contents make this a changed file, so it is looked at again and now finds
    // its author. The other two are unchanged and stay skipped, hence one second.
    pending(waiting[0], std::string(2600, 'c'));
    EXPECT_EQ(passCosts(), 1000);
    EXPECT_EQ(pleaseWait, std::vector<std::string>{"Processing 1"});
    EXPECT_EQ(queuedNames().size(), 1u);

    // The folder mended: left alone until the settings load.
    profile(3, "DefaultExportPath = 'C:\\Export\\In'");
    EXPECT_EQ(passCosts(), 0);
    // Drops the memory of all skipped files. The one with the mended folder goes through, while
    // the WMA is tried again, still does not fit its format and adds nothing to the single second.
    frame::Operations::run(program().ops.ForgetSkippedDictations);
    EXPECT_EQ(passCosts(), 1000);
    EXPECT_EQ(queuedNames().size(), 2u);
    EXPECT_EQ(pendingNames(), std::vector<std::string>{waiting[2]});
    EXPECT_EQ(status(), "Idle");
}

TEST_F(ProcessingPassTest, ProgressShowsWhileTheFilesGo) {
    pending("RX12001041810130509.dss", std::string(2500, 'a'));
    pending("RX12002041810130509.dss", std::string(2500, 'a'));
    h.state().CurrentFileName = "";
    std::string shown;
    vb::test::ScheduledActions during(h.app());
    // Half a second in, the first file is done and its pause is running. If the action never ran,
    // shown would stay empty and the comparison would fail.
    during.at(h.app().now() + 500, [&] {
        shown = status() + "|" + main().lblProgress.caption() + "|" +
                std::to_string(main().progressBarImportingJobs.value());
    });
    runPass();
    // The import's current file name, empty once the import has finished: two blanks.
    EXPECT_EQ(shown, "Processing|Processing  ... Please Wait!|1");
}

TEST_F(ProcessingPassTest, SmallFirstFileIsSetAsideAlone) {
    // The first file is under the size limit, so it goes to the error folder and the pass ends
    // there. The second, though smaller still, is not looked at in this run.
    pending("RX12001041810130509.dss", std::string(1999, 's'));
    pending("RX12002041810130509.dss", std::string(10, 't'));
    frame::SetProgramStatus(program(), "Idle");
    runPass();
    EXPECT_EQ(bytesOf(kBackup + "\\ZeroLengthErrorFiles\\RX12001041810130509.dss"), std::string(1999, 's'));
    EXPECT_EQ(pendingNames(), std::vector<std::string>{"RX12002041810130509.dss"});
    EXPECT_TRUE(queuedNames().empty());
    EXPECT_TRUE(pleaseWait.empty());

    // Without a backup root a small first file is processed.
    h.state().BackupPath.clear();
    runPass();
    EXPECT_TRUE(pendingNames().empty());
    EXPECT_EQ(queuedNames().size(), 1u);
}

TEST_F(ProcessingPassTest, SmallFileThatCannotBeSetAsideIsProcessed) {
    // A root is set but its folder does not exist, so the attempt to set the file aside fails and
    // normal processing takes over; the file must not remain pending.
    h.state().BackupPath = "C:\\Missing\\Backup";
    pending("RX12001041810130509.dss", std::string(1999, 's'));
    runPass();
    EXPECT_TRUE(pendingNames().empty());
    EXPECT_EQ(queuedNames().size(), 1u);
}

TEST_F(ProcessingPassTest, QueryAuthorsUnderSuppressedQueryAreNotCountedAndCannotLoop) {
    profile(2, "QueryStatus = 'Y'");
    // The first cannot be queued (an export folder that cannot be encoded): it must not come
    // back from the fresh listing after each file.
    profile(3, "RecorderID = 'RX34', AuthorLastName = 'Other', QueryStatus = 'Y', DefaultExportPath = 'C:\\A=B'");
    pending("RX34001041810130509.dss", std::string(2500, 'a'));
    pending("RX12002041810130509.dss", std::string(2500, 'a'));
    pending("RX12003041810130509.dss", std::string(2500, 'a'));
    // With the query suppressed these authors' files are queued without the query panel. They
    // leave the count and the "Processing" text untouched, yet each still takes its second.
    h.state().SuppressQuery = true;
    const ui::Millis start = h.app().now();
    runPass();
    h.state().SuppressQuery = false;

    EXPECT_FALSE(main().frameQuery.visible());
    EXPECT_EQ(pass().ProcessedCount, 0);
    EXPECT_TRUE(pleaseWait.empty());
    EXPECT_EQ(queuedNames().size(), 2u);
    EXPECT_EQ(pendingNames(), std::vector<std::string>{"RX34001041810130509.dss"});
    EXPECT_EQ(h.app().now() - start, 2000);  // none for the one left for its settings
    EXPECT_EQ(status(), "Idle");
}

TEST_F(ProcessingPassTest, StopsAfterTheFileLimit) {
    for (int n = 0; n < kPassFileLimit + 1; ++n) {
        std::string number = std::to_string(n);
        // Padding to four digits gives names of equal length, from RX120000 on. It needs numbers
        // of at most four digits, as the subtraction is unsigned.
        pending("RX12" + std::string(4 - number.size(), '0') + number + ".dss", std::string(2500, 'a'));
    }
    runPass();
    EXPECT_EQ(pendingNames().size(), 1u);
    // Work is left over, so the status does not return to Idle until the second pass has taken the
    // last file.
    EXPECT_EQ(status(), "Processing");
    runPass();
    EXPECT_TRUE(pendingNames().empty());
    EXPECT_EQ(status(), "Idle");
}

TEST_F(ProcessingPassTest, PassStartedInsideAPauseReturnsAtOnce) {
    pending("RX12001041810130509.dss", std::string(2500, 'a'));
    pending("RX12002041810130509.dss", std::string(2500, 'a'));
    std::vector<std::string> before, after;
    vb::test::ScheduledActions during(h.app());
    // The inner pass starts while the outer one waits after its first file. It must return without
    // touching the second, which the outer pass then takes as "Processing 2", so the running count
    // is not reset either.
    during.at(h.app().now() + 500, [&] {
        before = pendingNames();
        runPass();
        after = pendingNames();
    });
    runPass();
    EXPECT_EQ(before, std::vector<std::string>{"RX12002041810130509.dss"});
    EXPECT_EQ(after, before);
    EXPECT_EQ(pleaseWait, (std::vector<std::string>{"Processing 1", "Processing 2"}));
    EXPECT_TRUE(pendingNames().empty());
}

}  // namespace
}  // namespace vb::processing::test
