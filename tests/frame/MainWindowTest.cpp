// The main window's running light, caption rule, status setter and activation.
#include <gmock/gmock.h>

#include "FrameTest.h"

namespace vb::frame::test {
namespace {

// Every test starts from a main window that has already been activated once, because SetUp runs
// the start and then waits until the splash has handed over.
class MainWindowTest : public FrameTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(start());
        ASSERT_TRUE(h.wait(5000));
    }
    // Waits long enough for the light to change once and reads it afterwards, so successive calls
    // return successive phases of the blink.
    ui::Color lightAfterTick() {
        EXPECT_TRUE(h.wait(750));
        return main().shapeRunning.fillColor();
    }
    // Activation runs when the window is shown, so hiding it first makes the same window go
    // through activation again.
    void activate() {
        main().hide();
        main().show();
    }
};

TEST_F(MainWindowTest, TheRunningLightShowsWhetherPollingRunsAndTheStatus) {
    constexpr ui::Color green = ui::rgb(0, 255, 0);
    constexpr ui::Color off = ui::colors::InactiveBorder;
    // The phase in which the blink is caught isn't fixed, so the first reading may be either
    // colour. The next must be the other one and the third must match the first.
    ui::Color first = lightAfterTick();
    ASSERT_TRUE(first == green || first == off);
    ui::Color second = lightAfterTick();
    EXPECT_EQ(second, first == green ? off : green) << "blinks while idle";
    EXPECT_EQ(lightAfterTick(), first);

    SetProgramStatus(program(), "Disconnect");
    EXPECT_EQ(lightAfterTick(), ui::rgb(255, 255, 0));
    // The status goes back to Idle before the timer is stopped, so the red that follows can only
    // come from polling being off and not from the yellow Disconnect case.
    SetProgramStatus(program(), "Idle");
    main().tmrImportFiles.setEnabled(false);
    EXPECT_EQ(lightAfterTick(), ui::rgb(255, 0, 0));
}

TEST_F(MainWindowTest, TheStatusSetterColoursTheShape) {
    struct Case {
        const char* status;
        ui::Color colour;
    };
    for (const Case& c : {Case{"Importing", ui::rgb(255, 192, 192)}, Case{"Processing", ui::rgb(192, 255, 255)},
                          Case{"Disconnect", ui::rgb(192, 255, 192)}, Case{"Idle", ui::rgb(192, 255, 192)}}) {
        SetProgramStatus(program(), c.status);
        EXPECT_EQ(main().lblShapeMessage.caption(), c.status);
        EXPECT_EQ(main().shapeMessage.fillColor(), c.colour) << c.status;
    }
}

TEST_F(MainWindowTest, TheMinimisedCaptionFollowsTheStatusOnlyAtAStateChange) {
    main().setWindowState(ui::WindowState::Normal);
    EXPECT_EQ(main().caption(), "Voxbridge");
    SetProgramStatus(program(), "Importing");
    main().setWindowState(ui::WindowState::Minimized);
    EXPECT_EQ(main().caption(), "Voxbridge-Importing");
    // The window is already minimised here and no state change follows, so the caption keeps the
    // status it took on when it was minimised.
    SetProgramStatus(program(), "Idle");
    EXPECT_EQ(main().caption(), "Voxbridge-Importing");
}

TEST_F(MainWindowTest, ActivationRepointsTheListingsUntilOneCannotBeSet) {
    EXPECT_EQ(main().FileListPendingTransport.path(), "") << "no recorder: nothing was re-pointed";

    ProgramState& s = state();
    s.RecorderPath = "c";
    h.put("c:\\dss\\KT05012.DSS", "dss");
    s.Import.CurrentImportPath = "c:\\dss";
    // The recorder has no voice folders here, so all four are pointed at the buffer folder, which
    // exists. One that could not be set would end the re-pointing before the pending transport
    // list.
    for (std::string* sanyo :
         {&s.SanyoAlarmFolder, &s.SanyoBusinessFolder, &s.SanyoLectureFolder, &s.SanyoOthersFolder})
        *sanyo = s.Import.SanyoBufferFolder;
    h.put("C:\\Norvane\\Voxbridge\\PendingTransport\\C`Typed=KT05012.dss", "dss");
    activate();
    EXPECT_THAT(main().FileListJobsDigitalRoamline.items(), ::testing::ElementsAre("KT05012.DSS"));
    EXPECT_EQ(main().FileListPendingTransport.path(), s.PendingTransportFolder);
    EXPECT_EQ(main().FileListPendingTransport.listCount(), 1);
}

TEST_F(MainWindowTest, ActivationAppliesTheStoredSkinToBothPanels) {
    main().txtFasciaImagePointer.setText("2");
    activate();
    const std::string slate = std::string(folders::FasciaFolder) + "Fascia02 Slate.png";
    EXPECT_EQ(state().FasciaImageIndex, 2);
    EXPECT_EQ(main().ImageFasciaA.picture(), slate);
    EXPECT_EQ(main().ImageFasciaB.picture(), slate);

    // Three skins are installed, so 9 matches none of them, and the picture set for number 2
    // stays.
    main().txtFasciaImagePointer.setText("9");
    activate();
    EXPECT_EQ(main().ImageFasciaA.picture(), slate) << "a number past the list keeps the picture";
}

}  // namespace
}  // namespace vb::frame::test
