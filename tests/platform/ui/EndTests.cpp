// Ending the program: hooks once, no close events, no timer afterwards.
#include <gmock/gmock.h>

#include "UiHarness.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

namespace vb::ui::test {
namespace {

using ::testing::ElementsAre;

// Ends the program from a message box inside a timer tick and checks that nothing runs afterwards.
// Advancing the clock fires the timer, the scripted Yes calls endProgram(), and ProgramEnded
// travels out through advance(). The before-end hooks run once, in the order added, and the form
// gets no close events.
class ExitForm : public Form {
public:
    ExitForm(Application& app, std::vector<std::string>& log) : Form(app, "frmExit") {
        tmr.onTimer = [this, &log] {
            log.push_back("tick");
            if (this->app().dialogs().msgBox("Exit?", Buttons::YesNo, Icon::Question, "Exit") == Answer::Yes)
                this->app().endProgram();
        };
        onQueryUnload = [&log](int&, UnloadReason) { log.push_back("query"); };
        onUnload = [&log](int&) { log.push_back("unload"); };
    }
    Timer& tmr = add<Timer>("tmr", 1000, true);
};

TEST_F(HeadlessTest, EndProgramRunsItsHooksOnceAndNothingRunsAfter) {
    auto& f = app.addForm<ExitForm>(log);
    app.addBeforeEndHook([this] { log.push_back("write edits"); });
    // A hook that throws must not keep later hooks from running; its place between two logging
    // hooks proves that.
    app.addBeforeEndHook([] { throw std::runtime_error("close failed"); });
    app.addBeforeEndHook([this] { log.push_back("release lock"); });
    backend.script().answer("Exit", "Yes");
    f.show();
    EXPECT_THROW(backend.advance(5000), headless::ProgramEnded);
    EXPECT_TRUE(app.ended());
    // Time stops at the tick that ended the program, although 5000 ms were asked for.
    EXPECT_EQ(app.now(), 1000);
    backend.advance(5000);
    app.pause(1000);
    EXPECT_THROW(app.endProgram(), headless::ProgramEnded);
    EXPECT_FALSE(f.userClose());
    EXPECT_THAT(log, ElementsAre("tick", "write edits", "release lock"));
    EXPECT_EQ(backend.transcript().lines().back(), "+1.000 ended");
}

TEST_F(HeadlessTest, QuitEndsWithoutThrowing) {
    app.addBeforeEndHook([this] { log.push_back("hook"); });
    app.quit();
    app.quit();
    EXPECT_TRUE(backend.ended());
    EXPECT_THAT(log, ElementsAre("hook"));
}

}  // namespace
}  // namespace vb::ui::test
