// The polling rotation and its drive-scan rhythm, the re-entry guard, and the blinker.
#include <gmock/gmock.h>

#include "ImportTest.h"
#include "import/PollingLoop.h"
#include "import/SlotFrame.h"

namespace vb::import::test {
namespace {

using ::testing::ElementsAre;

class PollingLoopTest : public ImportTest {
protected:
    void SetUp() override { start(); }
};

TEST_F(PollingLoopTest, SixTicksServeSlotsOneToFiveThenOneWithAScanEverySecondTick) {
    main().tmrImportFiles.setEnabled(false);
    state().Import.PollSlot = 1;  // as the start-up leaves them
    state().Import.DriveScanTick = 1;
    state().TransportTick = 0;
    std::vector<std::string> served;
    for (int n = 1; n <= 6; ++n) {
        state().RecorderDrive.clear();
        const int slot = state().Import.PollSlot;
        const int counted = state().TransportTick;  // only slots 1 and 3 count it while no recorder is in
        tick();
        served.push_back(std::to_string(slot) + (state().RecorderDrive == "z" ? " scan" : "") +
                         (state().TransportTick != counted ? " counted" : ""));
        EXPECT_TRUE(main().tmrImportFiles.enabled());
    }
    EXPECT_THAT(served, ElementsAre("1 counted", "2 scan", "3 counted", "4 scan", "5", "1 scan counted"));
}

TEST_F(PollingLoopTest, ATickDueDuringAnUnplugWaitDoesNothingAndTheRotationGoesOnAfterIt) {
    // A transport pass run by slot 1 switches the timer on again, so ticks come due while the
    // same run then waits for the empty recorder to be unplugged.
    h.put(state().PendingTransportFolder + "\\queued.dss", "q");
    state().TransportTick = 74;
    auto root = recorder('f');
    std::filesystem::create_directories(root / "dss");
    main().tmrImportFiles.setEnabled(false);
    state().Import.PollSlot = 1;
    state().Import.DriveScanTick = 1;

    vb::test::ScheduledActions at(h.app());
    std::vector<std::string> during;
    const ui::Millis t0 = h.app().now();
    at.at(t0 + 3000, [&] {
        during.push_back(std::to_string(state().Import.PollSlot) + "/" + std::to_string(state().Import.DriveScanTick) +
                         "/" + state().RecorderDrive + "/" + (main().tmrImportFiles.enabled() ? "on" : "off"));
        state().RecorderDrive = "untouched";
    });
    at.at(t0 + 5000, [&] {
        during.push_back(state().RecorderDrive);
        unplug('f');
    });
    state().RecorderDrive.clear();
    tick();

    EXPECT_EQ(transportPasses, 1);
    EXPECT_THAT(during, ElementsAre("1/2//on", "untouched"));
    EXPECT_EQ(state().Import.PollSlot, 2);
    EXPECT_GE(h.app().now(), t0 + 5000);

    tick();  // the next real tick serves slot 2, with its scan
    EXPECT_EQ(state().Import.PollSlot, 3);
    EXPECT_EQ(state().RecorderDrive, "z");
}

TEST_F(PollingLoopTest, BlinkerBeepsFiveTimesOncePerSecondThenBlinksSilently) {
    main().tmrImportFiles.setEnabled(false);
    frame::SetProgramStatus(program(), frame::status::Disconnect);
    state().Import.DisconnectBeepsLeft = 5;
    const long t0 = static_cast<long>(h.app().now());
    StartDisconnectBlinker(program());

    h.wait(500);
    EXPECT_FALSE(main().lblShapeMessage.visible());  // the first tick hides, without a beep
    EXPECT_FALSE(main().shapeMessage.visible());
    EXPECT_TRUE(beepTimes().empty());
    h.wait(11500);
    EXPECT_THAT(beepTimes(), ElementsAre(t0 + 1000, t0 + 2000, t0 + 3000, t0 + 4000, t0 + 5000));
    EXPECT_EQ(state().Import.DisconnectBeepsLeft, 0);
    EXPECT_TRUE(main().tmrDisconnect.enabled());
    EXPECT_TRUE(main().lblShapeMessage.visible());  // 12 s: a showing tick

    // The budget is shared: a later episode stays silent until something refills it.
    h.wait(500);
    EXPECT_FALSE(main().lblShapeMessage.visible());
    frame::SetProgramStatus(program(), frame::status::Idle);
    h.wait(500);
    EXPECT_FALSE(main().tmrDisconnect.enabled());
    EXPECT_TRUE(main().lblShapeMessage.visible());
    EXPECT_TRUE(main().shapeMessage.visible());
    EXPECT_EQ(main().lblShapeMessage.caption(), "Idle");
    EXPECT_EQ(beepTimes().size(), 5u);
}

TEST_F(PollingLoopTest, StoppingTheBlinkerWhileHiddenLeavesTheStatusVisible) {
    main().tmrImportFiles.setEnabled(false);
    frame::SetProgramStatus(program(), frame::status::Disconnect);
    StartDisconnectBlinker(program());
    h.wait(500);
    ASSERT_FALSE(main().lblShapeMessage.visible());
    StopDisconnectBlinker(program());
    EXPECT_FALSE(main().tmrDisconnect.enabled());
    EXPECT_TRUE(main().lblShapeMessage.visible());
    EXPECT_TRUE(main().shapeMessage.visible());
}

}  // namespace
}  // namespace vb::import::test
