// The About box: its version text, its Close handing back to the main window, a fresh load at
// each opening.
#include <gmock/gmock.h>

#include "FrameTest.h"
#include "frame/AboutWindow.h"

namespace vb::frame::test {
namespace {

// Each test gets a program of its own, already past its start-up, and reaches the About box
// through the main window's menu as a user would.
class AboutTest : public FrameTest {
protected:
    void SetUp() override {
        // start() returns true when the program ended during start-up, so false means it is still
        // running.
        ASSERT_FALSE(start());
        ASSERT_TRUE(h.wait(5000));
    }
    // Looked up by name at each call, so a test that closes and reopens the box does not hold on
    // to a form that was unloaded. The cast to a reference throws if the form is of another type.
    AboutWindow& about() { return dynamic_cast<AboutWindow&>(vb::test::form(program(), "frmAbout")); }
    void open() {
        main().mnuAbout.click();
        ASSERT_TRUE(about().isShown());
        ASSERT_FALSE(main().isShown());
    }
};

TEST_F(AboutTest, ShowsTheVersionAndOffersNoSystemInfo) {
    open();
    EXPECT_EQ(about().lblVersion.caption(), "Version " + state().VersionText);
    // Without this an empty version would pass the caption check above as a bare "Version ".
    EXPECT_FALSE(state().VersionText.empty());
    EXPECT_TRUE(about().lblVersion.wordWrap());
    EXPECT_EQ(about().caption(), "Voxbridge - About");
    EXPECT_EQ(about().lblAboutDescription.caption(), AboutDescriptionText);
    EXPECT_TRUE(about().topMost());
    EXPECT_TRUE(about().mnuClose.visible());
    EXPECT_FALSE(about().mnuSystemInfo.visible());
}

// Closing restarts the import timer under both statuses, but the blinker under "Disconnect" alone.
// Both timers are first seen stopped while the box is open, so their later state comes from the
// close.
TEST_F(AboutTest, CloseRestartsPollingAndTheBlinkerOnlyWhileDisconnect) {
    for (const char* status : {"Idle", "Disconnect"}) {
        SetProgramStatus(program(), status);
        open();
        EXPECT_FALSE(main().tmrImportFiles.enabled()) << status;
        EXPECT_FALSE(main().tmrDisconnect.enabled()) << status;
        // Any value but 0 would do: it makes the reset by the close visible.
        state().TransportTick = 40;
        about().mnuClose.click();
        EXPECT_FALSE(about().loaded()) << status;
        EXPECT_TRUE(main().isShown()) << status;
        EXPECT_EQ(state().TransportTick, 0) << status;
        EXPECT_TRUE(main().tmrImportFiles.enabled()) << status;
        EXPECT_EQ(main().tmrDisconnect.enabled(), std::string(status) == "Disconnect") << status;
        main().tmrDisconnect.setEnabled(false);
    }
}

TEST_F(AboutTest, ASecondOpeningIsLoadedAfresh) {
    open();
    // Text and size are both spoiled, so a box that was merely hidden and shown again would still
    // read "stale" and be 100 wide instead of 7335.
    about().lblAboutDescription.setCaption("stale");
    about().move({0, 0, 100, 100});
    EXPECT_TRUE(about().userClose()) << "a close request from the desktop closes as Close does";
    EXPECT_TRUE(main().isShown());
    EXPECT_TRUE(main().tmrImportFiles.enabled());
    open();
    EXPECT_EQ(about().lblAboutDescription.caption(), AboutDescriptionText);
    EXPECT_EQ(about().lblVersion.caption(), "Version " + state().VersionText);
    EXPECT_EQ(about().width(), 7335);
}

}  // namespace
}  // namespace vb::frame::test
