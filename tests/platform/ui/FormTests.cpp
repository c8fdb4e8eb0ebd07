// Form life: lazy load on first touch, show / activate / resize, close requests.
#include <gmock/gmock.h>

#include "UiHarness.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace vb::ui::test {
namespace {

using ::testing::ElementsAre;

// Follows a form from construction through lazy loading, showing and closing, mostly by the order
// of entries its event handlers leave in a log. Values set in the constructor are design values
// and do not load the form; the first touch afterwards runs Load, while the form is still hidden.
// Showing then adds resize and activate, and closing asks QueryUnload before Unload. Other tests
// cover finding controls by name, centring and the changes an observer is told of.
class LifeForm : public Form {
public:
    LifeForm(Application& app, std::vector<std::string>& log) : Form(app, "frmLife"), log_(log) {
        lblStatus.setCaption("design");
        onLoad = [this] {
            log_.push_back("load");
            // Touching its own controls from Load must not load it again.
            txtName.setText("from load " + lblStatus.caption());
            log_.push_back(std::string("visible ") + (visible() ? "1" : "0"));
        };
        onResize = [this] { log_.push_back("resize"); };
        onActivate = [this] { log_.push_back("activate"); };
        // Any refusal goes back through the cancel reference: the value 2 used here keeps the form
        // open, and 0 lets Unload follow.
        onQueryUnload = [this](int& cancel, UnloadReason why) {
            log_.push_back(why == UnloadReason::UserClose ? "query user" : "query code");
            cancel = refuseClose ? 2 : 0;
        };
        onUnload = [this](int&) { log_.push_back("unload"); };
    }
    Label& lblStatus = add<Label>("lblStatus", {120, 120, 2000, 300});
    TextBox& txtName = add<TextBox>("txtName", {120, 600, 2000, 300});
    bool refuseClose = true;

private:
    // Held by reference, so the vector passed to the constructor has to outlive the form and its
    // handlers.
    std::vector<std::string>& log_;
};

// Controls are found by name without regard to case, letters beyond ASCII included.
TEST_F(HeadlessTest, ControlsAreFoundByNameWithoutRegardToCase) {
    auto& f = app.addForm<LifeForm>(log);
    auto& accented = f.add<Label>("lblÄrzteÜbersicht", {120, 900, 2000, 300});
    EXPECT_EQ(f.control("LBLSTATUS"), &f.lblStatus);
    EXPECT_EQ(f.control("lblärzteübersicht"), &accented);
    EXPECT_EQ(f.control("LBLÄRZTEÜBERSICHT"), &accented);
    EXPECT_EQ(f.control("lblArzteUbersicht"), nullptr);
}

TEST_F(HeadlessTest, FirstTouchLoadsTheFormOnceAndHidden) {
    auto& f = app.addForm<LifeForm>(log);
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(app.form("FRMLIFE"), &f);
    // Load copied the caption as it stood at that moment, so changing it on the next line neither
    // alters this text nor runs Load again.
    EXPECT_EQ(f.get<TextBox>("txtname").text(), "from load design");
    f.lblStatus.setCaption("again");
    EXPECT_TRUE(f.loaded());
    EXPECT_FALSE(f.isShown());
    EXPECT_THAT(log, ElementsAre("load", "visible 0"));
}

// Other code adding controls to a registered form and setting their design values while the
// program is put together loads nothing; Load comes at the first touch after that, and sees
// those design values.
TEST_F(HeadlessTest, ControlsAddedWhileDesigningLoadNothingUntilTheFirstTouchAfter) {
    auto& f = app.addForm<LifeForm>(log);
    {
        // The guard works by scope: while it lives, reading or setting controls does not count as
        // a first touch. The inner braces end it before the checks that expect a load.
        Application::DesignTime designing(app);
        auto& added = f.add<Label>("lblAdded", {120, 900, 2000, 300});
        added.setCaption("added");
        f.lblStatus.setCaption("redesigned");
        f.move({0, 0, 6000, 4000});
        // Still empty because Load, which fills this box, has not run.
        EXPECT_EQ(f.txtName.text(), "");
        EXPECT_FALSE(f.loaded());
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(f.get<Label>("lblAdded").caption(), "added");
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(f.txtName.text(), "from load redesigned");
    EXPECT_THAT(log, ElementsAre("load", "visible 0"));
}

TEST_F(HeadlessTest, ShowResizesOnceAfterLoadAndActivatesOnlyWhenNotActive) {
    auto& f = app.addForm<LifeForm>(log);
    f.show();
    f.show();
    f.hide();
    f.show();
    f.setWindowState(WindowState::Minimized);
    f.setWindowState(WindowState::Minimized);
    // The first show gives load through activate, and the second gives nothing as the form is
    // already active. Showing after hide() activates again without a resize. Minimizing resizes
    // once, and repeating the same state adds nothing.
    EXPECT_THAT(log, ElementsAre("load", "visible 0", "resize", "activate", "activate", "resize"));
}

TEST_F(HeadlessTest, TheUserCloseBoxAsksQueryUnloadWhichMayCancel) {
    auto& f = app.addForm<LifeForm>(log);
    EXPECT_FALSE(f.userClose()) << "a form not shown has no close box";
    f.show();
    log.clear();
    // True means that the user could press the close box, not that the form closed: the handler
    // refuses here, and the form stays shown and loaded.
    EXPECT_TRUE(f.userClose());
    EXPECT_TRUE(f.isShown());
    EXPECT_TRUE(f.loaded());
    f.refuseClose = false;
    EXPECT_TRUE(f.userClose());
    EXPECT_FALSE(f.isShown());
    EXPECT_FALSE(f.loaded());
    EXPECT_THAT(log, ElementsAre("query user", "query user", "unload"));
    log.clear();
    f.txtName.text();  // a touch loads it again
    // Closing from code asks QueryUnload as well, with a reason other than UserClose. It succeeds
    // because refuseClose was set to false above.
    EXPECT_TRUE(f.unload());
    EXPECT_THAT(log, ElementsAre("load", "visible 0", "query code", "unload"));
}

TEST_F(HeadlessTest, CentringUsesTheScreenInTwips) {
    auto& f = app.addForm<LifeForm>(log);
    f.move({0, 0, 6990, 4695});
    f.centre();
    EXPECT_EQ(app.screenWidthTwips(), 15360);
    EXPECT_EQ(app.screenHeightTwips(), 11520);
    // Left comes to 4185. Top is 6825 / 2, which integer division cuts to 3412.
    EXPECT_EQ(f.left(), (15360 - 6990) / 2);
    EXPECT_EQ(f.top(), (11520 - 4695) / 2);
}

// Everything a renderer needs to mirror comes through the one observer.
TEST_F(HeadlessTest, ObserversSeePropertyAndFormChanges) {
    struct Seen : Observer {
        std::vector<std::string> events;
        void controlChanged(Control& c, Prop p) override {
            events.push_back(c.name() + ":" + std::to_string(static_cast<int>(p)));
        }
        void formChanged(Form& f, FormChange w) override {
            events.push_back(f.name() + ":" + std::to_string(static_cast<int>(w)));
        }
        void applicationChanged(AppChange) override { events.push_back("app"); }
    } seen;
    auto& f = app.addForm<LifeForm>(log);
    app.addObserver(seen);
    f.show();
    // Drops what show() reported, so the list below holds just the changes made from here on.
    seen.events.clear();
    f.lblStatus.setCaption("x");
    f.lblStatus.setCaption("x");
    f.setCaption("Title");
    app.setMousePointer(MousePointer::Hourglass);
    // Setting the same caption twice reports one change. The numbers are the enumerators' values,
    // so reordering Prop or FormChange breaks this line.
    EXPECT_THAT(seen.events, ElementsAre("lblStatus:0", "frmLife:4", "app"));
    // The observer is a local object and the application lives longer, so it has to be taken out
    // before the test returns.
    app.removeObserver(seen);
}

}  // namespace
}  // namespace vb::ui::test
