// The slot frame told on slot 1: the drive-letter prompt, the drive-type check, the transport
// trigger, the empty recorder, the recorder ID lookup and refusal, the countdown and the return
// to "Idle" once the recorder is gone.
#include <gmock/gmock.h>

#include <limits>

#include "ImportTest.h"
#include "import/RecorderSlots.h"
#include "import/PollingLoop.h"
#include "import/SlotFrame.h"
#include "support/HostileSettings.h"

namespace vb::import::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the polling of a recorder slot one call at a time and checks what each run leaves in the
// window, the shared program state and the files. SetUp() starts the program and turns the import
// timer off, so a run happens only when a test asks for it. A run can block, in a message box or
// while it waits for the unplug, so a test first sets the box answers and schedules actions that
// fire during the call, such as pulling the drive. State carries over from one run to the next,
// and several tests depend on that by calling the slot twice.
class SlotFrameTest : public ImportTest {
protected:
    void SetUp() override {
        start();
        main().tmrImportFiles.setEnabled(false);
    }
    void slot1() { PollRoamlineRecorder(program()); }
};

TEST_F(SlotFrameTest, AnEmptyDriveLetterPromptsAtEveryRunCancelEndsTheProgram) {
    state().RecorderPath.clear();
    // Set once, this answer serves the boxes of both runs below; it holds until the test sets
    // another for the same title.
    h.answer("Voxbridge - Configuration", "OK");
    slot1();
    slot1();
    const std::string prompt =
        "Voxbridge - Configuration|The Recorder's drive letter has not been initialized.\n\r\r"
        "Connect the Recorder, power it on, wait 10 seconds and click OK.|";
    EXPECT_THAT(boxes(), ElementsAre(prompt + "OK", prompt + "OK"));
    EXPECT_EQ(state().MsgBoxAnswer, ui::Answer::OK);
    EXPECT_EQ(main().windowState(), ui::WindowState::Normal);
    EXPECT_TRUE(main().topMost());
    // OK leaves neither panel showing, the state from which the next two tests start.
    EXPECT_FALSE(main().frameMessage.visible());
    EXPECT_FALSE(main().frameQuery.visible());

    h.answer("Voxbridge - Configuration", "Cancel");
    // Cancel ends the program from inside the run, so the call is wrapped in runUntilEnd() and
    // nothing after slot1() is expected to happen.
    EXPECT_TRUE(h.runUntilEnd([&] { slot1(); }));
    EXPECT_TRUE(h.ended());
}

// After the first-run prompt's OK hides the status panel, the first recorder met brings it
// back: its refusal says to open the Toolbox, which must be there to open.
TEST_F(SlotFrameTest, TheUnplugWaitAfterTheFirstRunPromptShowsTheStatusPanelAgain) {
    state().RecorderPath.clear();
    h.answer("Voxbridge - Configuration", "OK");
    slot1();
    ASSERT_FALSE(main().frameMessage.visible());
    state().RecorderPath = "f";
    auto root = recorder('f');
    vb::test::writeFile(root / "dss" / "JDOE0001.dss", fixture("sp-5s.dss"));
    // Starts false and is set only while a box has been shown, so a run that never opens the box
    // fails the check below as well.
    bool panelDuringBox = false;
    h.answer("Unknown Recorder ID", "OK");
    vb::test::ScheduledActions at(h.app());
    at.when([&] { return !h.backend().shownBoxes().empty(); }, [&] { panelDuringBox = main().frameMessage.visible(); });
    at.when([&] { return status() == "Disconnect"; },
            [&] {
                EXPECT_TRUE(main().frameMessage.visible());
                // The blinker may have the shape hidden at this moment, so a running blink timer
                // counts as much as a visible shape.
                EXPECT_TRUE(main().lblShapeMessage.visible() || main().tmrDisconnect.enabled());
                // The run is still inside its wait for the unplug here; pulling the drive is what
                // lets slot1() return.
                unplug('f');
            });
    slot1();
    EXPECT_TRUE(panelDuringBox);
    EXPECT_TRUE(main().frameMessage.visible());
    EXPECT_TRUE(main().cmdToolbox.enabled());
}

// After the first-run prompt's OK hides the status panel, a drive that holds no recorder of the
// slot (no dss folder for slot 1, no PhilipsUser entry for slot 4) brings it back, so the window
// is not left blank; the demographics panel, where it stands in the status panel's place, stays.
TEST_F(SlotFrameTest, ADriveWithoutTheSlotsRecorderAfterThePromptShowsTheStatusPanelAgain) {
    // The drive is plugged in but gets no dss folder, so slot 1 finds a drive and no recorder of
    // its own on it.
    recorder('f');
    h.answer("Voxbridge - Configuration", "OK");
    for (auto poll : {PollRoamlineRecorder, PollPhilipsRecorder}) {
        // Clearing the path makes the first poll prompt again, which hides the panel afresh for
        // each slot; the second poll then has a real drive to look at.
        state().RecorderPath.clear();
        poll(program());
        ASSERT_FALSE(main().frameMessage.visible());
        state().RecorderPath = "f";
        poll(program());
        EXPECT_TRUE(main().frameMessage.visible());
        EXPECT_TRUE(main().cmdToolbox.enabled());

        // Puts the demographics panel in the status panel's place by hand. The same poll that just
        // brought the status panel back must now leave it hidden.
        main().frameMessage.setVisible(false);
        main().frameQuery.setVisible(true);
        poll(program());
        EXPECT_FALSE(main().frameMessage.visible());
        main().frameQuery.setVisible(false);
    }
}

TEST_F(SlotFrameTest, AFixedDiskHoldsBackTheFirstRunAfterASettingsLoadOnly) {
    h.mapDrive('f', fs::DriveType::Fixed);
    ASSERT_TRUE(state().DriveTypeCheckPending);
    // An arbitrary start value that shows how far a run got: a run held back by the drive type
    // leaves the tick at 10, while a full one moves it to 11.
    state().TransportTick = 10;
    slot1();
    // The held-back run uses up the check, so the second run goes on although the drive is still a
    // fixed disk.
    EXPECT_FALSE(state().DriveTypeCheckPending);
    EXPECT_EQ(state().TransportTick, 10);
    slot1();
    EXPECT_EQ(state().TransportTick, 11);
}

TEST_F(SlotFrameTest, NoDriveLeavesTheDriveTypeCheckPendingAndTheRunGoesOn) {
    state().TransportTick = 3;
    slot1();
    // With no drive there is no type to judge, so the check stays due for a later run, yet the
    // tick still moves from 3 to 4.
    EXPECT_TRUE(state().DriveTypeCheckPending);
    EXPECT_EQ(state().TransportTick, 4);
    EXPECT_EQ(status(), "Idle");
}

TEST_F(SlotFrameTest, TransportTriggerAt75WhileFilesWait) {
    struct Case {
        int from;
        bool fileWaiting;
        int after;
        int passes;
    };
    // The run steps the tick first and compares afterwards. From 74 it reaches 75: with a file
    // waiting, one pass runs and the tick returns to 0; without one it stays at 75. From 75 it
    // goes past the trigger and returns to 0 with no pass, even if a file waits by then. From 10
    // it just becomes 11.
    for (const Case& c : {Case{74, true, 0, 1}, Case{74, false, 75, 0}, Case{75, false, 0, 0}, Case{75, true, 0, 0},
                          Case{10, true, 11, 0}}) {
        const std::string queued = state().PendingTransportFolder + "\\queued.dss";
        // The cases share one folder, so the file has to be removed again for a case that wants
        // none.
        if (c.fileWaiting) h.put(queued, "q");
        else h.files().deleteFile(queued);
        transportPasses = 0;
        state().TransportTick = c.from;
        slot1();
        EXPECT_EQ(state().TransportTick, c.after) << c.from << " " << c.fileWaiting;
        EXPECT_EQ(transportPasses, c.passes) << c.from << " " << c.fileWaiting;
    }
}

TEST_F(SlotFrameTest, AnEmptyRecorderWaitsInDisconnectAndItsRemovalBringsBackIdle) {
    std::filesystem::create_directories(recorder('f') / "dss");
    vb::test::ScheduledActions at(h.app());
    const ui::Millis t0 = h.app().now();
    // Fires while slot1() is still waiting, the only time the Toolbox button can be seen disabled;
    // once the run has returned it is enabled again.
    at.at(t0 + 2200, [&] {
        EXPECT_FALSE(main().cmdToolbox.enabled());
        unplug('f');
    });
    slot1();

    EXPECT_EQ(main().lblProgress.caption(), "No dictations available");
    EXPECT_EQ(status(), "Disconnect");
    EXPECT_EQ(beepTimes().front(), t0);  // the empty recorder's own beep, then the blinker's
    EXPECT_EQ(main().windowState(), ui::WindowState::Normal);
    // The flag outlives the run although the drive is already gone. It is the next run that
    // notices the missing drive, clears the flag and goes back to "Idle".
    EXPECT_TRUE(state().Import.AwaitingDisconnect);
    EXPECT_TRUE(main().cmdToolbox.enabled());
    EXPECT_FALSE(main().tmrDisconnect.enabled());
    EXPECT_TRUE(main().lblShapeMessage.visible());

    // Set to 0 so that the 5 found after the next run proves the count was refilled and not merely
    // left alone.
    state().Import.DisconnectBeepsLeft = 0;
    slot1();  // the next run finds the drive gone
    EXPECT_EQ(status(), "Idle");
    EXPECT_EQ(main().lblProgress.caption(), "Idle");
    EXPECT_FALSE(state().Import.AwaitingDisconnect);
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized);
    EXPECT_EQ(state().Import.DisconnectBeepsLeft, 5);
    // Counted over both runs together.
    EXPECT_EQ(processingPasses, 1);
}

// The flag is set by hand with the drive still plugged in, as if an earlier run had left it. The
// tick staying at 5 shows that the run stops before the transport count.
TEST_F(SlotFrameTest, WhileAwaitingTheUnplugARunOnlyProbes) {
    std::filesystem::create_directories(recorder('f') / "dss");
    state().Import.AwaitingDisconnect = true;
    state().TransportTick = 5;
    slot1();
    EXPECT_EQ(state().TransportTick, 5);
    EXPECT_EQ(processingPasses, 0);
    EXPECT_TRUE(state().Import.AwaitingDisconnect);
}

TEST_F(SlotFrameTest, RecorderIdLookupDoublesQuotesAndIgnoresCase) {
    addAuthor(3, "JDOE");
    addAuthor(4, "O'BR");
    EXPECT_EQ(RecorderIdCriteria("O'BR"), "RecorderID =  'O''BR'");
    struct Case {
        const char* id;
        bool found;
    };
    // In the last case, undoubled quotes would close the literal early and turn the criteria into
    // a condition true for every row. Doubled, the whole text is one ID that no author has.
    for (const Case& c :
         {Case{"JDOE", true}, Case{"jdoe", true}, Case{"O'BR", true}, Case{"MARY", false}, Case{"X' OR '1'='1", false}})
        EXPECT_EQ(FindAuthorByRecorderId(program(), c.id), c.found) << c.id;
    // A found row is the Toolbox's current author row.
    FindAuthorByRecorderId(program(), "O'BR");
    // The last look-up of the loop found nothing, hence the fresh one just above. 4 is the number
    // O'BR was added under.
    EXPECT_EQ(vb::test::control<ui::Data>(program(), "frmConfiguration", "dataAuthors").text("NumericSorter"), "4");
}

TEST_F(SlotFrameTest, AnUnknownRecorderIsRefusedAndKeepsItsDictations) {
    auto root = recorder('f');
    vb::test::writeFile(root / "dss" / "JDOE0001.dss", fixture("sp-5s.dss"));
    h.answer("Unknown Recorder ID", "OK");
    vb::test::ScheduledActions at(h.app());
    ui::Millis boxAt = -1;
    // -1 stands for "no box yet"; the test on it keeps the time of the first sighting from being
    // overwritten by later checks.
    at.when([&] { return !h.backend().shownBoxes().empty() && boxAt < 0; }, [&] { boxAt = h.app().now(); });
    // Three seconds leave room for the blinker's first beep, due about a second after the box,
    // before the unplug ends the wait.
    at.when([&] { return boxAt >= 0 && h.app().now() >= boxAt + 3000; }, [&] { unplug('f'); });
    slot1();

    EXPECT_THAT(boxes(), ElementsAre("Unknown Recorder ID|The Voxbridge does not recognize Recorder ID: 'JDOE'"
                                     "\n\n\rPlease open the Toolbox and add this user|OK"));
    EXPECT_EQ(main().lblProgress.caption(), "Import aborted");
    EXPECT_EQ(status(), "Disconnect");
    EXPECT_TRUE(main().topMost());
    EXPECT_TRUE(main().frameMessage.visible()) << "the status and the Toolbox button can be seen";
    // No beep of its own: the first comes with the blinker's first showing.
    ASSERT_FALSE(beepTimes().empty());
    // The action may notice the box slightly after it opened, which makes boxAt a little late; the
    // 50 ms allow for that.
    EXPECT_GE(beepTimes().front(), boxAt + 1000 - 50);
    // The drive has to be back before its files can be looked at.
    plug('f');
    EXPECT_TRUE(h.files().fileExists("f:\\dss\\JDOE0001.dss"));
    EXPECT_THAT(listing(state().Import.PendingProcessingFolder), ElementsAre());
}

// The settings file damaged while the program runs: the look-up of the recorder's author fails
// with a message naming the settings database, never as an unknown recorder, and the recorder's
// dictation stays where it is.
TEST_F(SlotFrameTest, ASettingsDatabaseDamagedWhileRunningStopsTheRunWithItsOwnMessage) {
    auto root = recorder('f');
    vb::test::writeFile(root / "dss" / "JDOE0001.dss", fixture("sp-5s.dss"));
    h.answer("Voxbridge - Settings Database", "OK");
    // Damages only the Authors table, in the file the started program is already using, so the
    // failure first shows at the author look-up.
    vb::test::zeroRootPage(h.database().path(), "Authors");
    // Goes through ServeRecorderSlot() and not slot1(), because the timer's state after the failed
    // run is checked too. SetUp() turned the timer off, so finding it on means this call enabled
    // it.
    ServeRecorderSlot(program(), 1);

    ASSERT_EQ(h.backend().shownBoxes().size(), 1u);
    const auto& box = h.backend().shownBoxes().front();
    EXPECT_EQ(box.title, "Voxbridge - Settings Database");
    EXPECT_THAT(box.text, HasSubstr("The settings database"));
    EXPECT_THAT(box.text, HasSubstr("Authors"));
    EXPECT_EQ(main().lblProgress.caption(), "Import aborted");
    EXPECT_TRUE(main().tmrImportFiles.enabled()) << "the polling goes on";
    EXPECT_TRUE(h.files().fileExists("f:\\dss\\JDOE0001.dss"));
    EXPECT_THAT(listing(state().Import.PendingProcessingFolder), ElementsAre());
}

TEST_F(SlotFrameTest, CountdownRunsTheBarAndAnUnplugEndsItAtOnce) {
    std::filesystem::create_directories(recorder('f') / "dss");
    state().RecorderClearDelay = "5";
    vb::test::ScheduledActions at(h.app());
    const ui::Millis t0 = h.app().now();
    std::vector<int> bar;
    // Samples 50 ms after each full second, when the bar has taken that second's step: 1, then 2.
    for (int s = 1; s <= 2; ++s)
        at.at(t0 + s * 1000 + 50, [&] { bar.push_back(main().progressBarImportingJobs.value()); });
    at.at(t0 + 2500, [&] { unplug('f'); });
    ClearDelayCountdown(program(), "f:\\dss");

    EXPECT_THAT(bar, ElementsAre(1, 2));
    EXPECT_EQ(main().progressBarImportingJobs.max(), 5);
    // The unplug comes at 2.5 s of a 5 s delay. Ending within 200 ms of it shows that the
    // countdown watches the drive between its one-second steps.
    EXPECT_LT(h.app().now(), t0 + 2700);
    EXPECT_THAT(progress, ElementsAre("Initializing Recorder..", "Disconnect recorder to initiate file transfer!"));
    EXPECT_THAT(statuses, ElementsAre("Please Wait", "Disconnect"));
    EXPECT_TRUE(main().tmrImportFiles.enabled());
    EXPECT_FALSE(state().Import.ImportInProgress);
    EXPECT_EQ(state().TransportTick, 0);
}

// Only a delay of exactly 0 skips the countdown; any other value shows its texts and counts
// the delay rounded half to even.
TEST_F(SlotFrameTest, ClearDelayValues) {
    struct Case {
        const char* delay;
        int seconds;  // -1: no countdown at all
    };
    // "abc" and "" count as 0 and skip the countdown, and "3 s" is read up to its leading 3. ".4"
    // and "0.5" round to 0 but are not exactly 0, so the texts appear without a wait; "-3" behaves
    // the same way. "1.5" and "2.5" both give 2. The last value is beyond an int, and -2 marks it
    // as the case cut short by an unplug.
    const Case cases[] = {{"0", -1}, {"", -1},   {"abc", -1}, {" 0.0", -1}, {"-0", -1}, {".4", 0},
                          {"-3", 0}, {"0.5", 0}, {"1.5", 2},  {"2.5", 2},   {"3 s", 3}, {"99999999999999999999", -2}};
    std::filesystem::create_directories(recorder('f') / "dss");
    for (const Case& c : cases) {
        state().RecorderClearDelay = c.delay;
        // A known caption and status to start from, so a skipped countdown can be seen to leave
        // the caption alone. The recorded lists are cleared afterwards because these two calls
        // would otherwise show up in them.
        main().lblProgress.setCaption("Importing 1 of 1 dictations..");
        frame::SetProgramStatus(program(), frame::status::Importing);
        progress.clear();
        statuses.clear();
        vb::test::ScheduledActions at(h.app());
        const ui::Millis t0 = h.app().now();
        // A very long delay is ended by an unplug.
        if (c.seconds == -2) at.at(t0 + 2500, [&] { unplug('f'); });
        CountDownClearDelay(program(), "last");
        plug('f');
        if (c.seconds == -1) {
            EXPECT_THAT(progress, ElementsAre()) << c.delay;
            EXPECT_EQ(main().lblProgress.caption(), "Importing 1 of 1 dictations..") << c.delay;
            EXPECT_EQ(h.app().now(), t0) << c.delay;
            continue;
        }
        EXPECT_THAT(progress, ElementsAre("Initializing Recorder..", "last")) << c.delay;
        EXPECT_THAT(statuses, ElementsAre("Please Wait")) << c.delay;
        if (c.seconds == -2) {
            // The delay is capped at the largest int instead of overflowing. The unplug at 2.5 s
            // comes after two counted seconds, hence the count of 2.
            EXPECT_EQ(main().progressBarImportingJobs.max(), std::numeric_limits<int>::max()) << c.delay;
            EXPECT_EQ(state().Import.ProgressCount, 2) << c.delay;
            continue;
        }
        EXPECT_EQ(main().progressBarImportingJobs.max(), c.seconds) << c.delay;
        EXPECT_EQ(state().Import.ProgressCount, c.seconds) << c.delay;
        // The time must cover the whole delay and may exceed it by less than 200 ms; for a delay
        // that rounds to 0 this means practically no wait.
        EXPECT_GE(h.app().now() - t0, c.seconds * 1000) << c.delay;
        EXPECT_LT(h.app().now() - t0, c.seconds * 1000 + 200) << c.delay;
    }
}

}  // namespace
}  // namespace vb::import::test
