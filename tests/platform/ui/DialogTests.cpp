// Scripted answers of message and input boxes, time behind a box, the transcript.
#include <gmock/gmock.h>

#include "UiHarness.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

namespace vb::ui::test {
namespace {

using ::testing::ElementsAre;
using headless::UnexpectedDialog;

// Scripts the answers to message and input boxes, then checks what the calls return, how far
// virtual time moves and which transcript lines appear. Rules go into the backend's script before
// the box opens; a box that finds no usable rule throws UnexpectedDialog and marks the run as
// failed. The helper fixes the buttons to Yes and No, so the test of rule precedence varies just
// title and text.
int ask(Application& app, const std::string& title, const std::string& text = "Sure?") {
    return app.dialogs().msgBox(text, Buttons::YesNo, Icon::Question, title);
}

TEST_F(HeadlessTest, OnceAnswersGoFirstAndStandingAnswersStayUntilReplaced) {
    backend.script().answer("Exit", "No");
    // The true flag makes this answer good for one box. It is used first although the standing
    // "No" was added before it, so the three questions get Yes, No, No.
    backend.script().answer("Exit", "Yes", true);
    backend.script().answer("*", "Yes");
    EXPECT_EQ(ask(app, "Exit"), Answer::Yes);
    EXPECT_EQ(ask(app, "Exit"), Answer::No);
    EXPECT_EQ(ask(app, "Exit"), Answer::No);
    EXPECT_EQ(ask(app, "Other"), Answer::Yes) << "\"*\" answers any other title";
    backend.script().answer("Exit", "Yes");
    EXPECT_EQ(ask(app, "Exit"), Answer::Yes);
    headless::DialogRule byText;
    // Naming the text as well makes this rule win over the standing "Yes" for the same title.
    byText.title = "Exit";
    byText.text = "Really?";
    byText.button = Answer::No;
    backend.script().add(byText);
    EXPECT_EQ(ask(app, "Exit", "Really?"), Answer::No);
}

TEST_F(HeadlessTest, AnUnexpectedBoxFailsTheRunWithItsTitleAndText) {
    backend.script().answer("Known", "OK");
    try {
        app.dialogs().msgBox("Line 1\r\nLine 2", Buttons::OK, Icon::Critical, "Voxbridge - Oops");
        FAIL() << "no stop";
    } catch (const UnexpectedDialog& e) {
        EXPECT_EQ(e.title(), "Voxbridge - Oops");
        EXPECT_EQ(e.text(), "Line 1\r\nLine 2");
    }
    ASSERT_TRUE(backend.failure().has_value());
    EXPECT_NE(backend.failure()->find("Voxbridge - Oops"), std::string::npos);
    // An answer the box has no button for is a failed run too.
    EXPECT_THROW(app.dialogs().msgBox("x", Buttons::YesNo, Icon::None, "Known"), UnexpectedDialog);
    EXPECT_THAT(backend.transcript().lines(),
                ElementsAre("+0.000 box \"Voxbridge - Oops\" \"Line 1\\r\\nLine 2\" -> unexpected",
                            "+0.000 box \"Known\" \"x\" -> unexpected"));
}

class TickForm : public Form {
public:
    explicit TickForm(Application& app) : Form(app, "frmTick") {
        tmr.onTimer = [this] { ticks.push_back(this->app().now()); };
    }
    Timer& tmr = add<Timer>("tmr", 500, true);
    std::vector<Millis> ticks;
};

TEST_F(HeadlessTest, TimersTickBehindABoxAnsweredAfterADelay) {
    auto& f = app.addForm<TickForm>();
    f.load();
    // The box opens at 200 and is answered 1600 ms later, at 1800, so the 500 ms timer fires three
    // times behind it. The transcript stamps the opening time, +0.200.
    backend.script().answer("Wait", "OK", true, 1600);
    backend.advance(200);
    EXPECT_EQ(app.dialogs().msgBox("Hold on", Buttons::OK, Icon::Information, "Wait"), Answer::OK);
    EXPECT_EQ(app.now(), 1800);
    EXPECT_THAT(f.ticks, ElementsAre(500, 1000, 1500));
    EXPECT_THAT(backend.transcript().lines(), ElementsAre("+0.200 box \"Wait\" \"Hold on\" -> OK"));
}

TEST_F(HeadlessTest, InputBoxesReturnTheScriptedTextOrNothingOnCancel) {
    // One-time answers for one title are used up in the order added: the text "F", then Cancel as
    // nullopt, then OK, which returns the default "e". The fourth box finds none left.
    backend.script().answerInput("Drive", "F", true);
    backend.script().answer("Drive", "Cancel", true);
    backend.script().answer("Drive", "OK", true);
    EXPECT_EQ(app.dialogs().inputBox("Letter?", "Drive", "e"), "F");
    EXPECT_EQ(app.dialogs().inputBox("Letter?", "Drive", "e"), std::nullopt);
    EXPECT_EQ(app.dialogs().inputBox("Letter?", "Drive", "e"), "e");
    EXPECT_THROW(app.dialogs().inputBox("Letter?", "Drive"), UnexpectedDialog);
    EXPECT_EQ(backend.transcript().lines()[1], "+0.000 input \"Drive\" \"Letter?\" -> Cancel");
}

TEST_F(HeadlessTest, TranscriptStampsVirtualTimeAndTheClockGivesLocalTime) {
    backend.setWallClock({2026, 2, 28, 23, 59, 59, 0});
    backend.advance(12500);
    backend.transcript().add("status", "Importing");
    app.beep(800, 150);
    EXPECT_THAT(backend.transcript().lines(), ElementsAre("+12.500 status Importing", "+12.500 beep 800 150"));
    // 12.5 s after 23:59:59 is 00:00:11.5 the next day, and the half second is dropped. The
    // weekday is worked out from the date, with 1 for Sunday, not taken from the 0 passed in.
    LocalTime t = app.localTime();
    EXPECT_EQ(t, (LocalTime{2026, 3, 1, 0, 0, 11, 1})) << "a Sunday";
}

}  // namespace
}  // namespace vb::ui::test
