/*
 * Checks what the author and settings boxes make of a text, whether it is set by code, entered in
 * a dialog or loaded from a stored row. The rules run as soon as the text changes, so a test sets
 * a text and reads the box straight back. Answers to message boxes are scripted beforehand, and
 * mark() with boxesSince() picks out the boxes shown by one action. For stored values the order is
 * SQL first, then showing the row, then leaving it, because leaving is what writes the row back.
 */
#include <gtest/gtest.h>

#include "ToolboxFixture.h"
#include "toolbox/AuthorRules.h"

namespace vb::test {
namespace {

using toolbox::ConfigurationWindow;

// The window and the box are found by name, so one test body serves boxes on both windows. The
// expected text is what the rule leaves, not what was put in.
struct RuleCase {
    const char* window;
    const char* box;
    const char* input;
    const char* expected;
    int messages;  // "Valid range for Secretary is 0 to 89" boxes
};

class TextRules : public ToolboxTest, public ::testing::WithParamInterface<RuleCase> {};

// Every box's own allowed set, exceptions and extras.
const RuleCase kRuleCases[] = {
    // Recorder ID: letters, digits, "_", "%" first only; small letters stay small.
    {"frmConfiguration", "txtRoamlineID", "%AB1", "%AB1", 0},
    {"frmConfiguration", "txtRoamlineID", "A%B1", "A", 0},
    {"frmConfiguration", "txtRoamlineID", "ab_1", "ab_1", 0},
    {"frmConfiguration", "txtRoamlineID", "ab-1", "ab", 0},
    // Names: letters and digits only; all after the first bad character goes.
    {"frmConfiguration", "txtName", "Smith ", "Smith", 0},
    {"frmConfiguration", "txtName", "Smith_", "Smith", 0},
    {"frmConfiguration", "txtName", "Jones-Smith", "Jones", 0},
    {"frmConfiguration", "txtName", "Ab!cdef", "Ab", 0},
    {"frmConfiguration", "txtName", "Abcdefghij1234", "Abcdefghij1234", 0},
    {"frmConfiguration", "txtNameOlympus", "O'Neil", "O", 0},
    // Number boxes.
    {"frmConfiguration", "txtWorktype", "07", "7", 0},
    {"frmConfiguration", "txtWorktype", "7x", "7", 0},
    {"frmConfiguration", "txtWorktype", "x7", "0", 0},
    {"frmConfiguration", "txtWorktype", "", "0", 0},
    {"frmConfiguration", "txtWorktype", "5.", "5", 0},
    {"frmConfiguration", "txtWorktype", "-", "0", 0},
    {"frmConfiguration", "txtSecretary", "89", "89", 0},
    {"frmConfiguration", "txtSecretary", "90", "0", 1},
    {"frmConfiguration", "txtDept", "0", "1", 0},
    {"frmConfiguration", "txtDept", "", "1", 0},
    {"frmConfiguration", "txtSystemID", "0", "1001", 0},
    {"frmConfiguration", "txtSystemID", "", "1001", 0},
    {"frmConfiguration", "txtSystemID", "ab", "1001", 0},
    {"frmConfiguration", "txtSystemID", "0042", "42", 0},
    // Import-folder overrides keep an empty text, but a blank reads 0.
    {"frmConfiguration", "txtWorktypeA", "07", "7", 0},
    {"frmConfiguration", "txtWorktypeB", " ", "0", 0},
    {"frmConfiguration", "txtExcAsgC", "95", "0", 1},
    {"frmConfiguration", "txtExcAsgD", "89", "89", 0},
    {"frmConfiguration", "txtExcAsgE", "", "", 0},
    // Settings tab.
    {"frmConfigurationB", "txtDeleteBackupDays", "07", "7", 0},
    {"frmConfigurationB", "txtDeleteBackupDays", "", "0", 0},
    {"frmConfigurationB", "txtDeleteBackupDays", "0.5", ".5", 0},
    {"frmConfigurationB", "txtRoamlineInitializeDelay", "0", "1", 0},
    {"frmConfigurationB", "txtRoamlineInitializeDelay", "", "1", 0},
    {"frmConfigurationB", "txtBackupPath", "", "C:\\Norvane\\Voxbridge\\BackupDictations", 0},
    {"frmConfigurationB", "txtBackupPath", "d:\\Backups", "d:\\Backups", 0},
};

// Two traces: "x7" has no number at its front, reads as 0 and leaves "0" without a message, while
// "90" in txtSecretary passes the limit of 89 and leaves "0" with one message.
TEST_P(TextRules, LeaveTheBoxAsItsRuleSays) {
    const RuleCase& c = GetParam();
    // The answer is scripted for each case, though only the values above the range bring up the
    // message.
    h.answer("Voxbridge - Secretary", "OK");
    auto& box = vb::test::control<ui::TextBox>(h.program(), c.window, c.box);
    // A seed the rule leaves alone, so the input is always a change.
    box.setText("12");
    // Taken after the seed, so that only the boxes caused by the input are counted.
    const auto before = mark();
    box.setText(c.input);
    EXPECT_EQ(box.text(), c.expected);
    auto shown = boxesSince(before);
    EXPECT_EQ(static_cast<int>(shown.size()), c.messages);
    // The count alone would let a different message pass, so the wording is checked too.
    for (const auto& text : shown) EXPECT_EQ(text, "Valid range for Secretary is 0 to 89");
}

INSTANTIATE_TEST_SUITE_P(EveryBox, TextRules, ::testing::ValuesIn(kRuleCases));

// A system ID of zero becomes 1000 plus the row number, so row 5 gets 1005. In the table above,
// the same rule gives 1001 because the first row is showing.
TEST_F(ToolboxTest, SystemIdZeroTakesTheRowNumber) {
    auto& authors = a().authors;
    authors.dataAuthors.refresh();
    // The refresh lands on the first row, and four moves from there reach row 5.
    for (int i = 0; i < 4; ++i) authors.dataAuthors.moveNext();
    EXPECT_EQ(authors.txtNumericSorterImage.text(), "5");
    EXPECT_EQ(authors.txtSystemID.text(), "1005");  // the stored "0" of a fresh row
    // Another number goes in first, so that the 1005 read at the end is worked out anew and not
    // left over from the load.
    authors.txtSystemID.setText("12");
    authors.txtSystemID.setText("0");
    EXPECT_EQ(authors.txtSystemID.text(), "1005");
}

// A refused answer must leave the box as it was, so these cases expect the seed text "old"
// together with the range message.
struct AuthorIdCase {
    const char* answer;  // "Cancel" for the Cancel button
    const char* expected;
    bool message;
};

class AuthorIdEntry : public ToolboxTest, public ::testing::WithParamInterface<AuthorIdCase> {};

// Fractions are rounded before the range check, with halves going to the even number: "12.5" gives
// 12 and "13.5" gives 14. "0.6" becomes 1 and so is accepted. 900 to 999 is a gap between the two
// ranges, and a number too large for 32 bits gets the ordinary range message.
const AuthorIdCase kAuthorIdCases[] = {
    {"1", "1", false},      {"899", "899", false}, {"1000", "1000", false}, {"999999", "999999", false},
    {"42abc", "42", false}, {"12.5", "12", false}, {"13.5", "14", false},   {"0.6", "1", false},
    {"0", "old", true},     {"900", "old", true},  {"999", "old", true},    {"1000000", "old", true},
    {"-5", "old", true},    {"", "old", true},     {"Cancel", "old", true}, {"99999999999", "old", true},
};

// Cancel and an empty answer are treated alike: both count as out of range and bring up the
// message.
TEST_P(AuthorIdEntry, TakesOnlyTheTwoRanges) {
    const AuthorIdCase& c = GetParam();
    auto& box = a().authors.txtAuthorID;
    box.setText("old");
    // Cancel presses a button of the entry box, while the other cases supply a typed text, so the
    // two are scripted by different calls.
    if (std::string(c.answer) == "Cancel") h.answer("Author ID", "Cancel", true);
    else h.backend().script().answerInput("Author ID", c.answer, true);
    h.answer("Voxbridge - Author", "OK", true);
    const auto before = mark();
    toolbox::AskAuthorId(h.program(), box);
    EXPECT_EQ(box.text(), c.expected);
    auto shown = boxesSince(before);
    // The entry box itself counts as one shown box, so an accepted answer gives one and a refused
    // answer two.
    ASSERT_EQ(shown.size(), c.message ? 2u : 1u);
    EXPECT_EQ(shown[0], "Enter Author ID");
    if (c.message) {
        EXPECT_EQ(shown[1], "The range for Author ID is 1-899 and 1000-999999");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AuthorIdEntry, ::testing::ValuesIn(kAuthorIdCases));

// The entry dialog is the only way for a user to fill this box: typed keys have no effect and a
// direct edit is refused.
TEST_F(ToolboxTest, AuthorIdBoxesRefuseTypingAndAskOncePerClickOrFocus) {
    openToolbox();
    auto& box = a().authors.txtAuthorID;
    h.backend().script().answerInput("Author ID", "77");
    const auto before = mark();
    box.userType("12");  // the focus opens the entry; the keys do nothing
    EXPECT_EQ(box.text(), "77");
    EXPECT_FALSE(box.userSetText("55"));
    EXPECT_EQ(boxesSince(before).size(), 1u);

    // The click that came with the focus asks no second time; a later click asks again.
    box.userClick();
    EXPECT_EQ(boxesSince(before).size(), 1u);
    // Lets enough time pass for the next click to count as a new one and not as part of the click
    // that brought the focus.
    h.wait(1000);
    box.userClick();
    EXPECT_EQ(boxesSince(before).size(), 2u);
}

// The match is exact in case as well: "Y" ticks the box and "y" does not. Each unticked case
// follows a ticked one for the same check box, so the rule has to clear the tick and cannot pass
// by doing nothing.
TEST_F(ToolboxTest, FlagBoxesMirrorTheirOnValueExactly) {
    auto& au = a().authors;
    struct Case {
        ui::TextBox& hidden;
        ui::CheckBox& check;
        const char* text;
        bool checked;
    };
    const Case cases[] = {
        {au.txtQueryStatus, au.chkQuery, "Y", true},       {au.txtQueryStatus, au.chkQuery, "y", false},
        {au.txtGrundigData, au.chkGrundigData, "Y", true}, {au.txtGrundigData, au.chkGrundigData, "N", false},
        {au.txtDataPaths, au.chkDataPaths, "Y", true},     {au.txtDataPaths, au.chkDataPaths, "", false},
        {au.txtPriorityStatus, au.chkPriority, "P", true}, {au.txtPriorityStatus, au.chkPriority, "p", false},
        {au.txtPriorityStatus, au.chkPriority, "P", true}, {au.txtPriorityStatus, au.chkPriority, "0", false},
    };
    for (const auto& c : cases) {
        c.hidden.setText(c.text);
        EXPECT_EQ(c.check.checked(), c.checked) << c.hidden.name() << " = \"" << c.text << "\"";
    }
}

// Row 1 is shown first with its controls enabled, so the disabled ones seen on row 2 are the
// result of that row's flags.
TEST_F(ToolboxTest, AShownRowSetsItsCaptionFlagsAndEnablings) {
    h.sql(
        "UPDATE Authors SET QueryStatus = '', DataDrivenPaths = 'Y', GrundigData = 'Y', Priority = 'P' "
        "WHERE NumericSorter = 2;");
    auto& au = a().authors;
    au.dataAuthors.refresh();
    EXPECT_EQ(au.frameAuthorList.caption(), "Author Profile: 1");
    EXPECT_TRUE(au.frameDefaultExportPath.enabled());
    EXPECT_TRUE(au.txtWorktype.enabled());

    au.dataAuthors.moveNext();
    EXPECT_EQ(au.frameAuthorList.caption(), "Author Profile: 2");
    EXPECT_TRUE(au.chkDataPaths.checked());
    EXPECT_TRUE(au.chkGrundigData.checked());
    EXPECT_TRUE(au.chkPriority.checked());
    EXPECT_FALSE(au.chkQuery.checked());
    // The empty stored flag is turned into an explicit "N" in the box, and the optional paths go
    // dark with it.
    EXPECT_EQ(au.txtQueryStatus.text(), "N");
    EXPECT_FALSE(au.frameOptionalExportPaths.enabled());
    for (auto* c : au.queryPathControls()) EXPECT_FALSE(c->enabled()) << c->name();
    // Row 2 has both DataDrivenPaths and GrundigData set, and with them the default path, work
    // type and secretary controls are not available.
    EXPECT_FALSE(au.frameDefaultExportPath.enabled());
    for (auto* c : au.defaultPath.controls()) EXPECT_FALSE(c->enabled()) << c->name();
    for (ui::Control* c : std::initializer_list<ui::Control*>{&au.txtWorktype, &au.txtSecretary, &au.chkPriority,
                                                              &au.lblWorktype, &au.lblSecretary})
        EXPECT_FALSE(c->enabled()) << c->name();

    // What the rules leave in the boxes is the row's value: the unset flag is stored as shown.
    au.dataAuthors.moveFirst();
    EXPECT_EQ(h.query("SELECT QueryStatus FROM Authors WHERE NumericSorter = 2"), "N");
    // Joining the three columns checks them in one query: "Y", "Y" and "P" must come back
    // unchanged.
    EXPECT_EQ(h.query("SELECT DataDrivenPaths || GrundigData || Priority FROM Authors WHERE NumericSorter = 2"), "YYP");
}

// What the rules make of a shown row is stored, but a stored name the typing filter only cuts
// short keeps the letters no one can type here.
TEST_F(ToolboxTest, AShownRowStoresItsRulesValuesButKeepsALongerStoredName) {
    // Each value breaks a different rule: an empty ID, a department of zero, a leading zero, and a
    // letter the name box does not accept.
    h.sql(
        "UPDATE Authors SET SystemID = '', Department = '0', Worktype = '07', AuthorLastName = 'Müller' "
        "WHERE NumericSorter = 3;");
    auto& au = a().authors;
    au.dataAuthors.refresh();
    au.dataAuthors.moveNext();
    au.dataAuthors.moveNext();
    EXPECT_EQ(au.txtSystemID.text(), "1003");
    // The name is cut at the first letter outside the allowed set, and "ü" is the second one, so
    // only "M" is shown.
    EXPECT_EQ(au.txtName.text(), "M");
    // Moving away from row 3 is the step that writes its boxes back to the database.
    au.dataAuthors.moveFirst();
    // The ID, department and work type are stored as the rules left them. The name is not, because
    // "M" is merely the shortened form of what is already stored.
    EXPECT_EQ(h.query("SELECT SystemID || '|' || Department || '|' || Worktype || '|' || AuthorLastName FROM Authors "
                      "WHERE NumericSorter = 3"),
              "1003|1|7|Müller");
}

// The bad value and the scripted answer must be in place before the first use of a(), since
// loading the window shows row 1 and brings up the warning at once.
TEST_F(ToolboxTest, AStoredExcAsgAboveTheRangeWarnsWhenItsRowIsShown) {
    h.sql("UPDATE Authors SET Secretary = '95' WHERE NumericSorter = 1;");
    h.answer("Voxbridge - Secretary", "OK");
    const auto before = mark();
    // This first access to the window comes after mark(), so the warning raised by loading is
    // among the boxes checked next.
    EXPECT_EQ(a().authors.txtSecretary.text(), "0");
    EXPECT_EQ(boxesSince(before), std::vector<std::string>{"Valid range for Secretary is 0 to 89"});
}

}  // namespace
}  // namespace vb::test
