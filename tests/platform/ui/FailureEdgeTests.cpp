// A failure that leaves one of the program's handlers: said once at the edge of its event, never
// ending the program; inside the event it reaches the code that set the handler off.
#include <gmock/gmock.h>

#include <stdexcept>

#include "UiHarness.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

namespace vb::ui::test {
namespace {

using ::testing::ElementsAre;

class EdgeForm : public Form {
public:
    explicit EdgeForm(Application& app) : Form(app, "frmEdge") {}
    CommandButton& cmdGo = add<CommandButton>("cmdGo", {0, 0, 900, 300});
    TextBox& txtName = add<TextBox>("txtName", {0, 400, 900, 300});
    Timer& tmrTick = add<Timer>("tmrTick", 1000, false);
};

class FailureEdge : public HeadlessTest {
protected:
    FailureEdge() {
        app.setFailureReport([this](const std::exception& e) { log.push_back(std::string("said: ") + e.what()); });
        f.show();
    }
    EdgeForm& f = app.addForm<EdgeForm>();
};

TEST_F(FailureEdge, AClickThatFailsIsSaidAndTheNextOneRuns) {
    int clicks = 0;
    f.cmdGo.onClick = [&] {
        if (++clicks == 1) throw std::runtime_error("cannot be written");
        log.push_back("clicked");
    };
    EXPECT_TRUE(f.cmdGo.userClick());
    EXPECT_TRUE(f.cmdGo.userClick());
    EXPECT_THAT(log, ElementsAre("said: cannot be written", "clicked"));
}

// A change handler that program code sets off inside a click fails that code, as a call does:
// the click's own handling of it runs, and nothing is said twice.
TEST_F(FailureEdge, AHandlerSetOffByAnotherHandsItsFailureToItsCaller) {
    f.txtName.onChange = [] { throw std::runtime_error("rule failed"); };
    f.cmdGo.onClick = [&] {
        try {
            f.txtName.setText("x");
        } catch (const std::runtime_error& e) {
            log.push_back(std::string("caught: ") + e.what());
        }
        f.txtName.setText("y");
        log.push_back("not reached");
    };
    f.cmdGo.userClick();
    EXPECT_THAT(log, ElementsAre("caught: rule failed", "said: rule failed"));
}

// What runs inside a pause (a tick, the user's click) is an event of its own: its failure is
// said there, and the handler that paused goes on.
TEST_F(FailureEdge, AFailureInsideAPauseIsItsOwnEvent) {
    f.tmrTick.onTimer = [&] {
        f.tmrTick.setEnabled(false);
        throw std::runtime_error("tick failed");
    };
    f.cmdGo.onClick = [&] {
        f.tmrTick.setEnabled(true);
        app.pause(2000);
        log.push_back("click goes on");
    };
    f.cmdGo.userClick();
    EXPECT_THAT(log, ElementsAre("said: tick failed", "click goes on"));
}

}  // namespace
}  // namespace vb::ui::test
