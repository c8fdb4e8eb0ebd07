// Timers, pauses and modal boxes in virtual time: the order of events the program relies on.
#include <gmock/gmock.h>

#include "UiHarness.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

namespace vb::ui::test {
namespace {

using ::testing::ElementsAre;

// Pins down the order in which timers, pauses and message boxes run in virtual time, where nothing
// waits for a real clock. Timer handlers record the time at which they run, some of them pausing
// or opening a box so that other timers fire inside them. The tests move time with advance() or
// pause() and compare the recorded times. Timers run while their form is loaded, so each form is
// shown or loaded first, save the one meant to stay silent.
class PollingForm : public Form {
public:
    PollingForm(Application& app, std::function<void(const std::string&)> note)
        : Form(app, "frmPoll"), note_(std::move(note)) {
        tmrPoll.onTimer = [this] { onPoll(); };
        tmrBlink.onTimer = [this] { note_("blink"); };
    }
    Timer& tmrPoll = add<Timer>("tmrPoll", 500, true);
    Timer& tmrBlink = add<Timer>("tmrBlink", 750, true);

private:
    // The polling tick guards itself against re-entry by switching its timer off, then pauses
    // and asks, as the import loop does.
    void onPoll() {
        ++ticks_;
        note_("poll+");
        if (ticks_ == 1) {
            // Without this the timer would fire again at 1000, inside the pause that starts at
            // 500. The blink timer stays on and goes on firing.
            tmrPoll.setEnabled(false);
            app().pause(1000);
            note_("poll-");
            int answer = app().dialogs().msgBox("Go on?", Buttons::YesNo, Icon::Question, "Q");
            note_("answer" + std::to_string(answer));
            // Switching on starts a full interval: the answer comes at 2500, so the next poll is
            // due at 3000.
            tmrPoll.setEnabled(true);
        }
    }
    std::function<void(const std::string&)> note_;
    int ticks_ = 0;
};

TEST_F(HeadlessTest, TimersPausesAndABoxRunInTheOrderThePausesImply) {
    auto& f = app.addForm<PollingForm>([this](const std::string& s) { note(s); });
    backend.script().answer("Q", "Yes", false, 1000);
    f.show();
    backend.advance(3100);
    // The pause runs from 500 to 1500, and the blink due exactly at 1500 fires before the pause
    // returns. The box then opens at 1500 and is answered 1000 ms later, with one more blink
    // behind it.
    EXPECT_THAT(log, ElementsAre("poll+@500", "blink@750", "blink@1500", "poll-@1500", "blink@2250", "answer6@2500",
                                 // equal due times: the timer made first fires first
                                 "poll+@3000", "blink@3000"));
    EXPECT_EQ(app.now(), 3100);
}

class NestingForm : public Form {
public:
    explicit NestingForm(Application& app) : Form(app, "frmNest") {
        tmrInner.onTimer = [this] {
            fired.push_back(this->app().now());
            // Pausing on the first tick alone keeps the nesting one level deep; the later ticks
            // run inside this pause.
            if (fired.size() == 1) this->app().pause(2000);
        };
    }
    Timer& tmrInner = add<Timer>("tmrInner", 300, true);
    std::vector<Millis> fired;
};

TEST_F(HeadlessTest, AnInnerPauseLongerThanTheOuterMakesTheOuterEndLaterAndTheTimerReenters) {
    auto& f = app.addForm<NestingForm>();
    f.load();
    app.pause(1000);
    // The outer pause was due to end at 1000, but it cannot return before the tick it is running.
    // That tick began at 300 and paused for 2000, which gives 2300.
    EXPECT_EQ(app.now(), 2300);
    // Fired at 300, then again inside its own pause every 300 ms up to 2100.
    EXPECT_THAT(f.fired, ElementsAre(300, 600, 900, 1200, 1500, 1800, 2100));
}

class OneTimer : public Form {
public:
    OneTimer(Application& app, std::string name, Millis interval, bool on) : Form(app, std::move(name)) {
        tmr = &add<Timer>("tmr", interval, on);
        tmr->onTimer = [this] { fired.push_back(this->app().now()); };
    }
    Timer* tmr;
    std::vector<Millis> fired;
};

TEST_F(HeadlessTest, ChangingTheIntervalWhileRunningStartsAFreshInterval) {
    auto& f = app.addForm<OneTimer>("frmT", 1000, true);
    f.load();
    backend.advance(400);
    // The new interval counts from now, 400, so the timer is due at 700 and then at 1000; the 400
    // ms already waited are lost.
    f.tmr->setInterval(300);
    backend.advance(600);
    EXPECT_THAT(f.fired, ElementsAre(700, 1000));
    // Switching off and on at 1000 restarts the interval in the same way: nothing fires at 1299,
    // and the tick comes at 1300.
    f.tmr->setEnabled(false);
    f.tmr->setEnabled(true);
    backend.advance(299);
    EXPECT_EQ(f.fired.size(), 2u);
    backend.advance(1);
    EXPECT_THAT(f.fired, ElementsAre(700, 1000, 1300));
}

TEST_F(HeadlessTest, DisabledTimersAndTimersOfUnloadedFormsNeverFire) {
    auto& off = app.addForm<OneTimer>("frmOff", 100, false);
    // Enabled like frmGone's timer but never loaded, so its timer has no reason to run.
    auto& never = app.addForm<OneTimer>("frmNever", 100, true);
    auto& gone = app.addForm<OneTimer>("frmGone", 100, true);
    // An interval of 0 means no ticks even when the timer is enabled and its form loaded.
    auto& zero = app.addForm<OneTimer>("frmZero", 0, true);
    off.load();
    gone.load();
    zero.load();
    backend.advance(250);
    EXPECT_TRUE(gone.unload());
    backend.advance(1000);
    EXPECT_TRUE(off.fired.empty());
    EXPECT_TRUE(never.fired.empty());
    EXPECT_TRUE(zero.fired.empty());
    EXPECT_THAT(gone.fired, ElementsAre(100, 200));
    // Loading again starts the interval afresh.
    gone.load();
    // Unloaded at 250 and loaded again at 1250, the timer next fires at 1350. The ticks missed in
    // between are not made up.
    backend.advance(100);
    EXPECT_THAT(gone.fired, ElementsAre(100, 200, 1350));
}

TEST_F(HeadlessTest, DoEventsRunsOnlyWhatIsDueNow) {
    auto& f = app.addForm<OneTimer>("frmT", 500, true);
    f.load();
    // Runs what is due without moving the clock, so a timer due at 500 stays silent at time 0.
    app.doEvents();
    EXPECT_TRUE(f.fired.empty());
    EXPECT_EQ(app.now(), 0);
}

}  // namespace
}  // namespace vb::ui::test
