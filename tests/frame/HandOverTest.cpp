// Hand-over to the other windows, the busy gates and the exit rules.
#include <gmock/gmock.h>

#include "FrameTest.h"
#include "frame/HandOver.h"

namespace vb::frame::test {
namespace {

using ::testing::ElementsAre;

const std::string kExitOnly = "Are you sure you want to exit the Voxbridge?";
// Compared whole with the box's text, so the line-break characters and their order count too.
const std::string kExitPending =
    "There are dictations pending processing and transport.\n\n\rAre you sure you want to exit the Voxbridge?";

class HandOverTest : public FrameTest {
protected:
    void SetUp() override {
        vb::test::StandInToolbox::of(program()).authors();
        vb::test::StandInMonitor::in(program());
        ASSERT_FALSE(start());
        ASSERT_TRUE(h.wait(5000));  // the splash hands over
        ASSERT_TRUE(main().isShown());
    }
    bool shown(const char* name) { return vb::test::form(program(), name).isShown(); }
    // Undoes a take-over between steps: the three windows that can cover the main one are hidden,
    // it is shown again, and the import timer runs. The status and the blinker are left alone, so
    // a test sets those itself.
    void resetWindows() {
        for (const char* name : {"frmConfiguration", "frmAbout", "frmView"}) vb::test::form(program(), name).hide();
        main().show();
        main().tmrImportFiles.setEnabled(true);
    }
};

// Tries each way out of the main window under each status. "Idle" lets all five through,
// "Disconnect" all but the Activity Monitor, and the four busy ones none.
TEST_F(HandOverTest, TheGatesFollowTheStatus) {
    // The first three flags tell whether the click opens its window, the last two whether it
    // raises the exit question.
    struct Case {
        const char* status;
        bool toolbox, about, activity, exit, close;
    };
    const Case cases[] = {
        {"Idle", true, true, true, true, true},
        {"Disconnect", true, true, false, true, true},
        {"Importing", false, false, false, false, false},
        {"Processing", false, false, false, false, false},
        {"Transporting", false, false, false, false, false},
        {"Please Wait", false, false, false, false, false},
    };
    // "No" keeps the program running, so the remaining cases can still be tried after a question.
    h.answer("Voxbridge - Exit", "No");
    for (const Case& c : cases) {
        SetProgramStatus(program(), c.status);
        main().cmdToolbox.click();
        EXPECT_EQ(shown("frmConfiguration"), c.toolbox) << c.status;
        // The main window gives way exactly when the Toolbox opens; a refused click must leave it
        // on screen.
        EXPECT_EQ(main().isShown(), !c.toolbox) << c.status;
        resetWindows();
        main().mnuAbout.click();
        EXPECT_EQ(shown("frmAbout"), c.about) << c.status;
        resetWindows();
        main().mnuActivity.click();
        EXPECT_EQ(shown("frmView"), c.activity) << c.status;
        resetWindows();

        // The backend keeps every box shown so far, so only the growth counts: "Idle" goes from 0
        // to 1 at Exit and to 2 at the close box, while "Importing" adds nothing.
        auto asked = h.backend().shownBoxes().size();
        main().mnuExit.click();
        EXPECT_EQ(h.backend().shownBoxes().size() - asked, c.exit ? 1u : 0u) << c.status;
        asked = h.backend().shownBoxes().size();
        main().userClose();
        EXPECT_EQ(h.backend().shownBoxes().size() - asked, c.close ? 1u : 0u) << c.status;
        EXPECT_TRUE(main().loaded() && main().isShown()) << "the main window is never closed";
    }
}

TEST_F(HandOverTest, ATakeOverStopsThePollingAndTheBlinker) {
    // Set by hand to the opposite of what the take-over must leave, so the checks below cannot
    // pass on the starting state: the blinker is on and the About menu is off.
    main().tmrDisconnect.setEnabled(true);
    main().mnuAbout.setEnabled(false);
    main().cmdToolbox.click();
    EXPECT_FALSE(main().tmrImportFiles.enabled());
    EXPECT_FALSE(main().tmrDisconnect.enabled());
    // The take-over stops the import polling but not the FTP timer, which goes on behind the other
    // window.
    EXPECT_TRUE(main().tmrFtpTransport.enabled());
    EXPECT_TRUE(main().mnuAbout.enabled());
    EXPECT_TRUE(shown("frmConfiguration"));
    ASSERT_TRUE(h.wait(750));
    EXPECT_EQ(main().shapeRunning.fillColor(), ui::rgb(255, 0, 0)) << "the running light is red meanwhile";
}

// The blinker may be stopped in its dark phase: every take-over leaves the status readable.
TEST_F(HandOverTest, ATakeOverLeavesTheStatusShownWhateverTheBlinkerPhase) {
    for (const char* menu : {"cmdToolbox", "mnuAbout", "mnuActivity"}) {
        resetWindows();
        SetProgramStatus(program(), "Idle");
        // Imitates the dark phase: label and shape are hidden while the blinker still runs, so the
        // take-over has to show them itself.
        main().lblShapeMessage.setVisible(false);
        main().shapeMessage.setVisible(false);
        main().tmrDisconnect.setEnabled(true);
        // cmdToolbox is not a ui::Menu, so it cannot be fetched by name like the other two.
        if (std::string(menu) == "cmdToolbox") main().cmdToolbox.click();
        else main().get<ui::Menu>(menu).click();
        EXPECT_FALSE(main().tmrDisconnect.enabled()) << menu;
        EXPECT_TRUE(main().lblShapeMessage.visible()) << menu;
        EXPECT_TRUE(main().shapeMessage.visible()) << menu;
    }
}

TEST_F(HandOverTest, TheExitQuestionNamesPendingDictationsButNotHiddenFiles) {
    h.answer("Voxbridge - Exit", "No");
    struct Case {
        const char* file;
        const std::string* text;
    };
    // The order matters, as files put by one case stay for the next. The dot-named file must come
    // before the real dictation, because from then on the question is the longer one.
    const Case cases[] = {
        {nullptr, &kExitOnly},
        {"C:\\Norvane\\Voxbridge\\PendingProcessing\\.KT0501.dss.vbtmp", &kExitOnly},
        {"C:\\Norvane\\Voxbridge\\PendingTransport\\C`Typed=KT05012.dss", &kExitPending},
    };
    for (const Case& c : cases) {
        if (c.file) h.put(c.file, "dss");
        main().mnuExit.click();
        ASSERT_FALSE(h.backend().shownBoxes().empty());
        EXPECT_EQ(h.backend().shownBoxes().back().text, *c.text) << (c.file ? c.file : "none");
        EXPECT_EQ(h.backend().shownBoxes().back().title, "Voxbridge - Exit");
    }
}

TEST_F(HandOverTest, NoResumesThePollingAndTheBlinkerUnderDisconnect) {
    h.answer("Voxbridge - Exit", "No");
    SetProgramStatus(program(), "Disconnect");
    // Starts away from 0, so the check below proves that answering "No" resets it.
    state().TransportTick = 40;
    main().mnuExit.click();
    EXPECT_EQ(state().MsgBoxAnswer, ui::Answer::No);
    EXPECT_EQ(state().TransportTick, 0);
    EXPECT_TRUE(main().tmrImportFiles.enabled());
    EXPECT_TRUE(main().tmrDisconnect.enabled());
    EXPECT_FALSE(h.ended());
}

TEST_F(HandOverTest, YesEndsAtOnceAndKeepsTheChosenSkin) {
    h.answer("Voxbridge - Exit", "Yes");
    // The skin number sits in this text box while the program runs; the query after the end shows
    // that it reached the settings database.
    main().txtFasciaImagePointer.setText("3");
    EXPECT_TRUE(h.runUntilEnd([&] { main().mnuExit.click(); }));
    EXPECT_TRUE(h.ended());
    EXPECT_EQ(h.query("SELECT FaciaImagesPointer FROM GeneralSettings"), "3");
}

// The close box leaves polling running while its question is open, whereas Exit stops it before
// asking.
TEST_F(HandOverTest, PollingGoesOnBehindTheCloseBoxQuestionOnly) {
    int ticks = 0;
    // Replaces the polling step with a counter, so no recorder is needed.
    program().ops.PollRecorders = [&] { ++ticks; };
    // The answer comes after 3000, which keeps the question open long enough for polls to fall
    // due: the 6 expected make one per 500.
    h.answer("Voxbridge - Exit", "No", false, 3000);
    main().userClose();
    EXPECT_EQ(ticks, 6);
    ticks = 0;
    main().mnuExit.click();
    EXPECT_EQ(ticks, 0);
}

TEST_F(HandOverTest, TheCompanionProductSilencesTheCloseBoxButNotExit) {
    // The marker file's presence changes what the close box does: no question is raised and the
    // window stays.
    h.put(CompanionProductMarker, "{\\rtf1}");
    auto before = h.backend().shownBoxes().size();
    main().userClose();
    EXPECT_EQ(h.backend().shownBoxes().size(), before);
    EXPECT_TRUE(main().isShown());

    // Registered only now, since the first half must raise no question at all. Exit still asks
    // here, and "Yes" ends the program.
    h.answer("Voxbridge - Exit", "Yes");
    EXPECT_TRUE(h.runUntilEnd([&] { main().mnuExit.click(); }));
}

}  // namespace
}  // namespace vb::frame::test
