/*
 * Checks the rules on the path, name, number and format boxes of the export, import and routing
 * rows. Each test changes a box, an option or the browsed folder and reads what the rule left
 * behind, including boxes the user did not touch. Several rules depend on other state, such as the
 * work type or Exc/Asg option and the query check box, so that state is set first. Where a message
 * may appear, its answer is scripted before the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolboxFixture.h"

namespace vb::test {
namespace {

using namespace toolbox;

constexpr const char* Secretary = "Voxbridge - Secretary";
// Comparing with this one-element list demands the wording and also that the message came exactly
// once.
const std::vector<std::string> kExcAsgMessage = {"Valid range for Secretary is 0 to 89"};

// A name may not stay empty and falls back to its default. An optional path's folder may, as the
// check on queryPaths[1] shows.
TEST_F(ToolboxTest, EmptiedPathNamesTakeTheirDefaultsAtOnce) {
    auto& au = a().authors;
    const std::pair<ui::TextBox*, const char*> defaults[] = {
        {au.defaultPath.txtPath, "c:\\Quentara\\Typistry\\Files\\InQueue"},
        {au.defaultPath.txtName, "Typistry"},
        {au.queryPaths[0].txtName, "OptPath1"},
        {au.queryPaths[1].txtName, "OptPath2"},
        {au.queryPaths[2].txtName, "OptPath3"},
    };
    for (const auto& [box, text] : defaults) {
        // A different text goes in first, so that emptying the box is a real change and the
        // default cannot simply be the text it already had.
        box->setText("Elsewhere");
        box->setText("");
        EXPECT_EQ(box->text(), text) << box->name();
    }
    au.queryPaths[1].txtPath->setText("D:\\Out");
    au.queryPaths[1].txtPath->setText("");
    EXPECT_EQ(au.queryPaths[1].txtPath->text(), "");

    // A row stored with an empty name shows, and stores, the default.
    h.sql("UPDATE Authors SET DefaultExportPathName = '' WHERE NumericSorter = 2;");
    au.dataAuthors.moveNext();
    EXPECT_EQ(au.defaultPath.txtName->text(), "Typistry");
}

// Drive A is refused for an import folder in either case of the letter, yet the same folder is
// accepted for a routing row and an optional export path.
TEST_F(ToolboxTest, BrowsedFoldersFillTheirBoxesButDriveANeverAnImportFolder) {
    // The drive has to exist, or the browser could not be moved to it below.
    h.mapDrive('a', fs::DriveType::Removable);
    h.answer("Voxbridge - Configuration", "OK");
    openToolbox();
    auto& browser = a().browser.Dir1;
    auto& importC = *a().olympus.txtImportPath[2];
    importC.setText("E:\\DSS_FLDC");

    for (const char* drive : {"a:\\", "A:\\"}) {
        ASSERT_TRUE(browser.setPath(drive));
        const auto before = mark();
        a().olympus.cmdSetImportPath[2]->click();
        EXPECT_EQ(boxesSince(before),
                  std::vector<std::string>{"The selected path is not a valid Optional Import path"});
        EXPECT_EQ(importC.text(), "E:\\DSS_FLDC");
    }
    // This mark stays in force to the end of the test, so none of the three remaining buttons may
    // show a message.
    const auto before = mark();
    a().grundigPaths.rows[1].cmdSetDataPath->click();
    a().authors.queryPaths[0].cmdSet->click();
    EXPECT_EQ(a().grundigPaths.rows[1].txtDataPath->text(), "A:\\");
    EXPECT_EQ(a().authors.queryPaths[0].txtPath->text(), "A:\\");

    ASSERT_TRUE(browser.setPath("c:\\"));
    a().olympus.cmdSetImportPath[2]->click();
    EXPECT_EQ(importC.text(), "c:\\");
    EXPECT_TRUE(boxesSince(before).empty());
}

// Used as work types the numbers have no upper limit here: "95" stays, "07" loses its zero and an
// empty text stays empty.
TEST_F(ToolboxTest, RoutingNumbersNormaliseAndStayInRangeForExcAsg) {
    h.answer(Secretary, "OK");
    auto& g = a().grundigPaths;
    auto& number = *g.rows[0].txtDataType;
    g.optionWorktypeAsWorktype.setValue(true);
    auto before = mark();
    for (const auto& [typed, shown] :
         std::vector<std::pair<const char*, const char*>>{{"07", "7"}, {"", ""}, {"95", "95"}}) {
        number.setText(typed);
        EXPECT_EQ(number.text(), shown) << typed;
    }
    EXPECT_TRUE(boxesSince(before).empty());

    g.optionWorktypeAsSecrSel.setValue(true);
    // A new mark is needed after the switch, because the box still holds "95" and the switch
    // itself warns about it.
    before = mark();
    number.setText("95");
    // A number set above the range is emptied, whereas switching the option turns such a number
    // into "0".
    EXPECT_EQ(number.text(), "");
    EXPECT_EQ(boxesSince(before), kExcAsgMessage);
}

TEST_F(ToolboxTest, SwitchingToExcAsgZeroesNumbersAboveTheRangeWithOneMessage) {
    h.answer(Secretary, "OK");
    auto& g = a().grundigPaths;
    g.optionWorktypeAsWorktype.setValue(true);
    // Two numbers lie above 89, one is in range and one is empty. The switch must zero the first
    // two with a single message and leave the others.
    const char* numbers[] = {"95", "12", "", "90"};
    for (std::size_t i = 0; i < 4; ++i) g.rows[i].txtDataType->setText(numbers[i]);

    auto before = mark();
    g.optionWorktypeAsSecrSel.setValue(true);
    const char* expected[] = {"0", "12", "", "0"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g.rows[i].txtDataType->text(), expected[i]) << i + 1;
        EXPECT_EQ(g.rows[i].txtDataType->toolTip(), "Exc/Asg");
        EXPECT_EQ(g.rows[i].txtDataPath->toolTip(), "Path to send jobs with this exc/asg to");
    }
    EXPECT_EQ(g.txtDataPathsWorktypeOrSecretary.text(), "S");
    EXPECT_EQ(boxesSince(before), kExcAsgMessage);

    g.optionWorktypeAsWorktype.setValue(true);
    g.rows[0].txtDataType->setText("95");
    before = mark();
    // Choosing the option that is already on must change nothing: 95 is valid as a work type and
    // no warning may appear.
    g.optionWorktypeAsWorktype.setValue(true);
    EXPECT_EQ(g.rows[0].txtDataType->text(), "95");
    EXPECT_EQ(g.txtDataPathsWorktypeOrSecretary.text(), "W");
    EXPECT_EQ(g.rows[0].txtDataPath->toolTip(), "Path to send jobs with this work to");
    EXPECT_TRUE(boxesSince(before).empty());
}

// The format boxes' own rules, as a row load or Clone sets them.
TEST_F(ToolboxTest, FormatBoxesSetTheirWavControlsByPath) {
    auto& au = a().authors;
    au.chkQuery.setValue(ui::CheckBox::Unchecked);
    // The two flags are the state of the rate controls just before and just after the format is
    // set. Both are needed because a rule may also leave the state alone: for queryPaths[1], "wav"
    // keeps false as false and true as true.
    struct Case {
        ExportPathRow* row;
        const char* format;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {&au.defaultPath, "WAV", true, false},    {&au.defaultPath, "gN4", false, true},
        {&au.queryPaths[0], "wav", true, false},  {&au.queryPaths[0], "gN4", false, false},
        {&au.queryPaths[1], "wav", false, false}, {&au.queryPaths[1], "wav", true, true},
        {&au.queryPaths[2], "kT7", true, false},
    };
    for (const auto& c : cases) {
        // The filler makes the next text a real change. It sets off the format rule itself, so the
        // starting state has to be put in after it, not before.
        c.row->txtFormat->setText("x");
        c.row->txtWav->setEnabled(c.before);
        c.row->cmdWav->setEnabled(c.before);
        c.row->txtFormat->setText(c.format);
        EXPECT_EQ(c.row->txtWav->enabled(), c.after) << c.row->txtFormat->name() << " " << c.format;
        EXPECT_EQ(c.row->cmdWav->enabled(), c.after) << c.row->txtFormat->name() << " " << c.format;
    }
    // A routing row follows its own code in both directions, independent of the query box unticked
    // above.
    auto& routing = a().grundigPaths.rows[3];
    routing.txtDataPathConversionStatus->setText("dss");
    EXPECT_FALSE(routing.cmdPathWavConvMode->enabled());
    routing.txtDataPathConversionStatus->setText("wav");
    EXPECT_TRUE(routing.cmdPathWavConvMode->enabled());
}

}  // namespace
}  // namespace vb::test
