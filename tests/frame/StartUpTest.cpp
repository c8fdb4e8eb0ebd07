// Start-up: the single instance, the version text, the recorder refusal, the command line and
// the splash's hand-over.
#include <gmock/gmock.h>

#include "FrameTest.h"
#include "platform/system/InstanceLock.h"

namespace vb::frame::test {
namespace {

using ::testing::ElementsAre;

// The test holds the lock itself, which makes the program's own attempt fail. The untouched scan
// count, main form, pending folder and database together show that the refusal comes ahead of all
// other start-up work.
TEST_F(FrameTest, ASecondInstanceIsRefusedBeforeAnythingElseRuns) {
    sys::InstanceLock running;
    ASSERT_TRUE(running.acquire());
    // Read before the start, so the comparison at the end covers whatever the refused start might
    // have written.
    std::string databaseBefore = vb::test::readFile(h.host(folders::SettingsDatabase));
    int scans = 0;
    program().ops.DetectRecorderDrive = [&] { ++scans; };
    // The answer has to be queued first, because the box comes up inside start().
    h.answer("Voxbridge - Running", "OK");

    // True means the program ended during start-up; the tests that expect it to keep running
    // assert false here.
    EXPECT_TRUE(start());
    EXPECT_THAT(boxes(), ElementsAre(std::string("Voxbridge - Running|") +
                                     "The Voxbridge can not be started because Windows reports that it is already "
                                     "running\n\r\rIf you see the Voxbridge in the task bar, click on it to view it"
                                     "\n\r\rIf it is not in the task bar, press CTRL-ALT-DEL, click Task Manager, "
                                     "click Applications, and if the Norvane_Voxbridge_Project status is\n\r'Not "
                                     "Responding', then select it and click End Task.  Then exit the Task Manager "
                                     "and restart the Voxbridge|OK"));
    EXPECT_EQ(state().MsgBoxAnswer, ui::Answer::OK);
    EXPECT_EQ(scans, 0);
    EXPECT_FALSE(vb::test::form(program(), "frmMain").loaded());
    EXPECT_FALSE(folderExists(folders::PendingProcessingFolder));
    EXPECT_EQ(vb::test::readFile(h.host(folders::SettingsDatabase)), databaseBefore);
}

// The program has to keep the lock after start() returns, or this later attempt would succeed.
TEST_F(FrameTest, TheLockIsTakenByTheFirstInstance) {
    ASSERT_FALSE(start());
    sys::InstanceLock second;
    EXPECT_FALSE(second.acquire());
}

TEST_F(FrameTest, AnEmptyRevisionStillGivesTheVersionText) {
    h.sql("UPDATE RevisionInfo SET Revision = ''");
    ASSERT_FALSE(start());
    // The three trailing blanks are part of the text even with nothing after them, so they must
    // stay in both expectations.
    EXPECT_EQ(state().VersionText, "02.13.10.XN   ");
    EXPECT_EQ(splash().lblVersion.caption(), "Version:  02.13.10.XN   ");
}

TEST_F(FrameTest, AMissingOrUnsetRevisionEndsTheStartUpWithAReport) {
    // A missing row and a NULL both end the start-up, whereas the empty string in the test above
    // is accepted.
    for (const char* breakage : {"DELETE FROM RevisionInfo", "UPDATE RevisionInfo SET Revision = NULL"}) {
        // Each breakage gets its own program and database, so the first ended run cannot affect
        // the second.
        vb::test::ProgramHarness fresh;
        AddFrame(fresh.program());
        fresh.sql(breakage);
        fresh.answer("Voxbridge - Start-up", "OK");
        EXPECT_TRUE(fresh.runUntilEnd([&] { StartProgram(fresh.program()); })) << breakage;
        ASSERT_EQ(fresh.backend().shownBoxes().size(), 1u) << breakage;
        // Only the opening of the message is compared, which leaves the reason after it free to
        // differ between the two cases.
        EXPECT_THAT(fresh.backend().shownBoxes()[0].text, ::testing::StartsWith("The Voxbridge cannot start: "));
        EXPECT_FALSE(vb::test::form(fresh.program(), "frmMain").loaded()) << breakage;
        EXPECT_FALSE(fresh.files().folderExists(folders::PendingProcessingFolder)) << breakage;
    }
}

TEST_F(FrameTest, ARecorderPluggedInEndsTheProgramBeforeAnyFolderIsMade) {
    int scans = 0;
    program().ops.DetectRecorderDrive = [&] {
        ++scans;
        state().RecorderBrand = "Olympus";
    };
    bool initialized = false;
    // This operation follows the first scan in a normal start, so the flag staying false places
    // the refusal between the two.
    program().ops.ImportOldDatabase = [&] { initialized = true; };
    h.answer("Voxbridge - Disconnect Recorder", "OK");

    EXPECT_TRUE(start());
    EXPECT_THAT(boxes(), ElementsAre("Voxbridge - Disconnect Recorder|Please disconnect the Recorder and then "
                                     "restart the Voxbridge.|OK"));
    EXPECT_EQ(scans, 1);
    EXPECT_FALSE(initialized);
    EXPECT_FALSE(folderExists(folders::PendingProcessingFolder));
    EXPECT_FALSE(splash().isShown());
}

TEST_F(FrameTest, TheStartUpWorkRunsInItsOrderBeforeTheSplashShows) {
    std::vector<std::string> order;
    auto& ops = program().ops;
    ops.DetectRecorderDrive = [&] { order.push_back("scan"); };
    ops.ImportOldDatabase = [&] { order.push_back("old database"); };
    ops.ProcessPendingDictations = [&] {
        // SuppressQuery is sampled while the operation runs, because it is already false again
        // once start() returns.
        order.push_back(std::string("process") + (state().SuppressQuery ? " quietly" : ""));
    };
    ops.PurgeExpiredBackups = [&] { order.push_back("purge"); };

    ASSERT_FALSE(start());
    // The scan runs twice, once before the old database is imported and once after it, when the
    // recorder refusal has already been passed.
    EXPECT_THAT(order, ElementsAre("scan", "old database", "scan", "process quietly", "purge"));
    EXPECT_EQ(state().Import.DriveScanTick, 1);
    EXPECT_FALSE(state().SuppressQuery);
    EXPECT_TRUE(splash().isShown());
    // The main form is already set up and its import and transport timers are enabled while only
    // the splash is visible.
    EXPECT_FALSE(main().isShown());
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized);
    EXPECT_EQ(main().height(), 2740);
    EXPECT_EQ(main().frameFtp.left(), 0);
    EXPECT_EQ(main().frameFtp.top(), 0);
    EXPECT_TRUE(main().tmrImportFiles.enabled());
    EXPECT_TRUE(main().tmrFtpTransport.enabled());
    EXPECT_THAT(main().listFasciaImages.items(),
                ElementsAre("Fascia01 Sand.png", "Fascia02 Slate.png", "Fascia03 Meadow.png"));
}

TEST_F(FrameTest, OnlyTheCommandLineZeroSkipsConversion) {
    struct Case {
        const char* line;
        bool skip;
    };
    // The comparison is with the exact text: "00" and "0 x" would also read as zero if the line
    // were taken as a number, yet they do not skip conversion.
    for (const Case& c : {Case{"0", true}, Case{"00", false}, Case{"0 x", false}, Case{"", false}, Case{"1", false}}) {
        vb::test::ProgramHarness fresh;
        AddFrame(fresh.program());
        fresh.program().commandLine = c.line;
        ASSERT_FALSE(fresh.runUntilEnd([&] { StartProgram(fresh.program()); }));
        // The quotes in the failure text keep the empty command line recognisable.
        EXPECT_EQ(fresh.state().Processing.SkipConversion, c.skip) << '"' << c.line << '"';
    }
}

TEST_F(FrameTest, ThePurgeRunsOnlyWhenTheRetentionBeginsWithANumberAboveZero) {
    struct Case {
        const char* days;
        bool purge;
    };
    // Only the leading number counts: "7 d" reads as 7 and purges, while "x7" and the empty text
    // have no number at the start and do not.
    for (const Case& c : {Case{"0", false}, Case{"", false}, Case{"x7", false}, Case{"7", true}, Case{"7 d", true}}) {
        vb::test::ProgramHarness fresh;
        AddFrame(fresh.program());
        fresh.sql(std::string("UPDATE GeneralSettings SET DeleteDays = '") + c.days + "'");
        bool purged = false;
        fresh.program().ops.PurgeExpiredBackups = [&] { purged = true; };
        ASSERT_FALSE(fresh.runUntilEnd([&] { StartProgram(fresh.program()); }));
        EXPECT_EQ(purged, c.purge) << '"' << c.days << '"';
    }
}

TEST_F(FrameTest, AnEmptySkinFolderStillStartsTheTimers) {
    // The names must match all the skins the harness lays out; one left behind would make the list
    // count below non-zero.
    for (const char* skin : {"Fascia01 Sand.png", "Fascia02 Slate.png", "Fascia03 Meadow.png"})
        ASSERT_TRUE(h.files().deleteFile(std::string(folders::FasciaFolder) + skin));
    ASSERT_FALSE(start());
    EXPECT_EQ(main().listFasciaImages.listCount(), 0);
    EXPECT_TRUE(main().tmrImportFiles.enabled());
    EXPECT_TRUE(main().tmrFtpTransport.enabled());
}

// The waits add up to the delay: 1500 + 3499 = 4999 ms with the splash still up, and one more
// millisecond reaches 5000 and hands over.
TEST_F(FrameTest, TheSplashHandsOverAfterFiveSecondsAndRefusesToClose) {
    ASSERT_FALSE(start());
    EXPECT_EQ(h.app().mousePointer(), ui::MousePointer::Hourglass);
    ASSERT_TRUE(h.wait(1500));
    EXPECT_EQ(splash().ProgressBar1.value(), 3);
    // The refused close must not restart the delay either, since the hand-over is still expected
    // at 5000 ms from the start.
    splash().userClose();
    EXPECT_TRUE(splash().isShown());
    ASSERT_TRUE(h.wait(3499));
    EXPECT_TRUE(splash().isShown());
    ASSERT_TRUE(h.wait(1));
    EXPECT_FALSE(splash().isShown());
    EXPECT_TRUE(main().isShown());
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized);
    EXPECT_EQ(main().caption(), "Voxbridge-Idle");
    EXPECT_TRUE(main().topMost());
    EXPECT_EQ(h.app().mousePointer(), ui::MousePointer::Arrow);
    EXPECT_TRUE(splash().loaded()) << "the splash stays loaded, hidden";
}

TEST_F(FrameTest, ADoubleClickOnTheLogoHandsOverOnce) {
    ASSERT_FALSE(start());
    int activations = 0;
    // The original handler is kept and called from the counting wrapper, so the real activation
    // still takes place and is only counted.
    auto activate = main().onActivate;
    main().onActivate = [&] {
        ++activations;
        activate();
    };
    // One second is well short of the five-second delay, so the hand-over that follows can only
    // come from the double click.
    ASSERT_TRUE(h.wait(1000));
    ASSERT_TRUE(splash().picIcon.userDblClick());
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(splash().isShown());
    EXPECT_FALSE(splash().tmrStartupDelay.enabled());
    EXPECT_FALSE(splash().tmrProgressBar.enabled());
    // With the main form hidden, a second hand-over would show it again. The 6000 ms wait outlasts
    // the 4000 ms that were left of the delay.
    main().hide();
    ASSERT_TRUE(h.wait(6000));
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(main().isShown()) << "no second hand-over";
}

TEST_F(FrameTest, TheLogoShowsTheArrowAndTheWindowTheHourglass) {
    ASSERT_FALSE(start());
    // The logo comes first because the pointer is already the hourglass after start-up; in this
    // order each move has to change it.
    ASSERT_TRUE(splash().picIcon.userMouseMove(0, 0, 10, 10));
    EXPECT_EQ(h.app().mousePointer(), ui::MousePointer::Arrow);
    ASSERT_TRUE(splash().userMouseMove(0, 0, 10, 10));
    EXPECT_EQ(h.app().mousePointer(), ui::MousePointer::Hourglass);
}

}  // namespace
}  // namespace vb::frame::test
