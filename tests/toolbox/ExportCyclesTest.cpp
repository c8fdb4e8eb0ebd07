/*
 * Checks the buttons that step an export format code or a WAV rate to its follower, first as plain
 * functions over tables of exact texts, then through the buttons of an opened Toolbox. The window
 * tests put a text in a box, press the button beside it, and read back the text, the enabled state
 * and often the focus. A press can set off two things: the step, which writes the new code, and
 * the format box's own rule, which then switches the WAV controls.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ToolboxFixture.h"
#include "toolbox/ExportCycles.h"

namespace vb::test {
namespace {

using namespace toolbox;

// An empty optional means the step must report that there is no follower, not hand back the same
// text. So "wma" gives "wm1" in the seven-code form and nothing in the four-code form.
struct StepCase {
    const char* text;
    std::optional<std::string> author;   // seven-code form
    std::optional<std::string> routing;  // four-code form
};

// Only an exact code has a follower; anything else is left alone.
const StepCase kFormatSteps[] = {
    {"wav", "gN4", "gN4"},
    {"gN4", "kT7", "kT7"},
    {"kT7", "dss", "dss"},
    {"dss", "wma", "wav"},
    {"wma", "wm1", std::nullopt},
    {"wm1", "RCA", std::nullopt},
    {"RCA", "wav", std::nullopt},
    {"", std::nullopt, std::nullopt},
    {"WAV", std::nullopt, std::nullopt},
    {"gn4", std::nullopt, std::nullopt},
    {" wav", std::nullopt, std::nullopt},
    {"wav ", std::nullopt, std::nullopt},
};

// The two forms agree up to "dss" and part there: the longer one goes on to "wma", the shorter one
// closes the ring at "wav".
TEST(ExportFormatCycle, StepsExactCodesOnlyInBothForms) {
    for (const auto& c : kFormatSteps) {
        EXPECT_EQ(NextExportFormat(c.text, FormatCycleForm::AuthorPath), c.author) << '"' << c.text << '"';
        EXPECT_EQ(NextExportFormat(c.text, FormatCycleForm::RoutingRow), c.routing) << '"' << c.text << '"';
    }
}

// Rates are matched as text, not as numbers: "08" and "8 " have no follower although both would
// read as 8. The ring closes from "44" to "8".
TEST(WavModeCycle, StepsExactRatesOnly) {
    const std::pair<const char*, std::optional<std::string>> steps[] = {
        {"8", "11"}, {"11", "12"},       {"12", "16"},         {"16", "22"},         {"22", "44"},
        {"44", "8"}, {"", std::nullopt}, {"08", std::nullopt}, {"10", std::nullopt}, {"8 ", std::nullopt},
    };
    for (const auto& [text, next] : steps) EXPECT_EQ(NextWavMode(text), next) << '"' << text << '"';
}

// The buttons on the window: the format box's rule and the button's own step together.
class ExportPathButtons : public ToolboxTest {
protected:
    // A fatal failure here keeps the test body from running, so no press is tried without the
    // Authors tab in front.
    void SetUp() override {
        openToolbox();
        ASSERT_TRUE(a().chrome.tabConfiguration.userChoose("Authors"));
    }
    // The rate box and its button must be switched together. A mismatch is recorded as a failure
    // under the box's name, and the box's state is returned so the test can go on.
    bool wavEnabled(const ExportPathRow& row) const {
        EXPECT_EQ(row.txtWav->enabled(), row.cmdWav->enabled()) << row.txtWav->name();
        return row.txtWav->enabled();
    }
};

// Only "gN4" and "wav" leave the rate controls enabled. Starting at "wav", the seventh press is
// back at "wav", which shows that no code is skipped or repeated.
TEST_F(ExportPathButtons, SevenPressesGoRoundTheCycleWithTheWavControlsFollowing) {
    auto& path = a().authors.defaultPath;
    path.txtFormat->setText("wav");
    const std::pair<const char*, bool> expected[] = {{"gN4", true},  {"kT7", false}, {"dss", false}, {"wma", false},
                                                     {"wm1", false}, {"RCA", false}, {"wav", true}};
    for (const auto& [code, enabled] : expected) {
        ASSERT_TRUE(path.cmdFormat->userClick());
        EXPECT_EQ(path.txtFormat->text(), code);
        EXPECT_EQ(wavEnabled(path), enabled) << code;
        EXPECT_TRUE(a().chrome.txtFocus.hasFocus()) << code;
    }
    // The change reaches the row when the data control moves on.
    a().authors.dataAuthors.moveNext();
    EXPECT_EQ(h.query("SELECT DefaultConversionStatus FROM Authors WHERE NumericSorter = 1"), "wav");
}

// A press that finds no follower must not write the box, so the format rule does not run again.
TEST_F(ExportPathButtons, AFormatOutsideTheCycleIsLeftWithEverythingAsItWas) {
    auto& path = a().authors.defaultPath;
    for (const char* stray : {"", "WAV", "gn4"}) {
        path.txtFormat->setText("dss");
        path.txtFormat->setText(stray);  // disables the WAV controls, as for any non-converting text
        // Enabling by hand gives a state the format rule would not leave for these texts. If the
        // press set the rule off again, the controls would go dark and the check below would fail.
        path.txtWav->setEnabled(true);
        path.cmdWav->setEnabled(true);
        ASSERT_TRUE(path.cmdFormat->userClick());
        EXPECT_EQ(path.txtFormat->text(), stray);
        EXPECT_TRUE(wavEnabled(path)) << stray;
        // Focus stays on the button here, whereas a successful step hands it to txtFocus.
        EXPECT_TRUE(path.cmdFormat->hasFocus()) << stray;
    }
}

TEST_F(ExportPathButtons, AWavButtonStepsItsRateWhateverTheFormat) {
    auto& au = a().authors;
    auto& path = au.defaultPath;
    // "dss" switches the rate controls off, and a disabled button refuses a user's click, so both
    // are enabled by hand before the press.
    path.txtFormat->setText("dss");
    path.txtWav->setEnabled(true);
    path.cmdWav->setEnabled(true);
    path.txtWav->setText("44");
    ASSERT_TRUE(path.cmdWav->userClick());
    EXPECT_EQ(path.txtWav->text(), "8");
    EXPECT_TRUE(a().chrome.txtFocus.hasFocus());

    path.txtWav->setText("08");
    ASSERT_TRUE(path.cmdWav->userClick());
    EXPECT_EQ(path.txtWav->text(), "08");
    // Unlike the format button, the rate button gives the focus away even when the rate had no
    // follower.
    EXPECT_TRUE(a().chrome.txtFocus.hasFocus());
}

TEST_F(ExportPathButtons, APressTouchesOnlyItsOwnPath) {
    auto& au = a().authors;
    // The optional paths have usable controls only while this box is ticked.
    au.chkQuery.setValue(ui::CheckBox::Checked);
    for (auto* row : {&au.defaultPath, &au.queryPaths[0], &au.queryPaths[1], &au.queryPaths[2]}) {
        row->txtFormat->setText("gN4");
        row->txtWav->setText("16");
    }
    ASSERT_TRUE(au.queryPaths[1].cmdFormat->userClick());
    EXPECT_EQ(au.queryPaths[1].txtFormat->text(), "kT7");
    EXPECT_FALSE(wavEnabled(au.queryPaths[1]));
    // The step to "kT7" has just disabled this button, so the click is refused and the rate stays
    // at 16.
    EXPECT_FALSE(au.queryPaths[1].cmdWav->userClick());
    EXPECT_EQ(au.queryPaths[1].txtWav->text(), "16");
    for (auto* row : {&au.defaultPath, &au.queryPaths[0], &au.queryPaths[2]}) {
        EXPECT_EQ(row->txtFormat->text(), "gN4");
        EXPECT_EQ(row->txtWav->text(), "16");
        EXPECT_TRUE(wavEnabled(*row)) << row->txtFormat->name();
    }
}

TEST_F(ExportPathButtons, RoutingRowsStepFourCodesAndKeepTheirRate) {
    ASSERT_TRUE(a().chrome.tabConfiguration.userChoose("Grundig Paths"));
    auto& rows = a().grundigPaths.rows;
    auto& row = rows[1];
    // Starting on the last of the four codes makes the first press the wrap to "wav". Five presses
    // then cover each code and the wrap a second time.
    row.txtDataPathConversionStatus->setText("dss");
    row.txtDataPathWavConvMode->setText("22");
    const std::pair<const char*, bool> expected[] = {
        {"wav", true}, {"gN4", true}, {"kT7", false}, {"dss", false}, {"wav", true}};
    for (const auto& [code, enabled] : expected) {
        row.cmdPathMode->click();
        EXPECT_EQ(row.txtDataPathConversionStatus->text(), code);
        EXPECT_EQ(row.txtDataPathWavConvMode->enabled(), enabled) << code;
        EXPECT_EQ(row.cmdPathWavConvMode->enabled(), enabled) << code;
        EXPECT_EQ(row.txtDataPathWavConvMode->text(), "22");
    }
    // The first three are valid codes in the author form but have no follower here, so a press
    // leaves them.
    for (const char* stray : {"wma", "wm1", "RCA", "WAV", ""}) {
        row.txtDataPathConversionStatus->setText(stray);
        row.cmdPathMode->click();
        EXPECT_EQ(row.txtDataPathConversionStatus->text(), stray);
    }
    // The first press gives "11", so this row starts at "8", and six presses bring it round to "8"
    // again.
    for (const char* rate : {"11", "12", "16", "22", "44", "8"}) {
        rows[2].cmdPathWavConvMode->click();
        EXPECT_EQ(rows[2].txtDataPathWavConvMode->text(), rate);
    }
    // Row 2 is included although its rate button was pressed, because stepping a rate must not
    // move the format.
    for (std::size_t other : {0u, 2u, 3u}) EXPECT_EQ(rows[other].txtDataPathConversionStatus->text(), "gN4");
}

}  // namespace
}  // namespace vb::test
