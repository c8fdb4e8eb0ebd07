// Code and user changes of controls: Change, KeyPress, maxLength, enabling through frames,
// option groups and list choices.
#include <gmock/gmock.h>

#include "UiHarness.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"
#include "platform/ui/TabStrip.h"

namespace vb::ui::test {
namespace {

using ::testing::ElementsAre;

// Compares changes made by code with the same changes made through the user calls. The form's
// handlers record text changes, clicks and saves, and the tests read those records to see which
// events ran and in what order. User calls need a shown form and an enabled, visible container,
// and they return a result that is false when refused; code calls skip those checks. Changes that
// leave the value as it was run no event.
class EntryForm : public Form {
public:
    explicit EntryForm(Application& app) : Form(app, "frmEntry") {
        txtId.setMaxLength(4);
        txtId.onChange = [this] { changes.push_back(txtId.text()); };
        // The B options go into the frame while the A options stay directly on the form, which
        // makes two separate groups. The save button sits in the frame too, so it follows the
        // frame's state.
        optB1.setContainer(&frameOptions);
        optB2.setContainer(&frameOptions);
        cmdSave.setContainer(&frameOptions);
        cmdSave.onClick = [this] { ++saves; };
        // The pointer is captured by value because the loop variable is gone by the time a click
        // runs the handler.
        for (auto* o : {&optA1, &optA2, &optB1, &optB2}) o->onClick = [this, o] { clicks.push_back(o->name()); };
        lstItems.onClick = [this] { clicks.push_back("list " + std::to_string(lstItems.listIndex())); };
        tabs.onClick = [this] { clicks.push_back("tab " + std::to_string(tabs.selectedIndex())); };
    }
    TextBox& txtId = add<TextBox>("txtId");
    Frame& frameOptions = add<Frame>("frameOptions");
    OptionButton& optA1 = add<OptionButton>("optA1");
    OptionButton& optA2 = add<OptionButton>("optA2");
    OptionButton& optB1 = add<OptionButton>("optB1");
    OptionButton& optB2 = add<OptionButton>("optB2");
    CommandButton& cmdSave = add<CommandButton>("cmdSave");
    ListBox& lstItems = add<ListBox>("lstItems");
    TabStrip& tabs = add<TabStrip>("tabs");
    std::vector<std::string> changes;
    std::vector<std::string> clicks;
    int saves = 0;
};

class InputTest : public HeadlessTest {
protected:
    EntryForm& f = app.addForm<EntryForm>();
    // Shown before every test, since a user action on a form that is not shown is refused.
    void SetUp() override { f.show(); }
};

TEST_F(InputTest, ChangeRunsOnlyWhenTheTextChangesAndMaxLengthCutsCodeText) {
    f.txtId.setText("ab");
    f.txtId.setText("ab");
    f.txtId.setText("abcdef");
    f.txtId.setText("abcdXY");  // cut to the same four characters: no change
    f.txtId.setText("");
    // "abcdef" is cut to "abcd" before the comparison with the old text, which is why "abcdXY"
    // counts as no change.
    EXPECT_THAT(f.changes, ElementsAre("ab", "abcd", ""));
}

// A box of width 4 takes four letters, whatever their width in UTF-8.
TEST_F(InputTest, TheWidthCountsLettersNotBytes) {
    f.txtId.setText("äé€𝄞x");
    EXPECT_EQ(f.txtId.text(), "äé€𝄞");
    f.txtId.setText("");
    ASSERT_TRUE(f.txtId.userType("Ü€𝄞ßy"));
    EXPECT_EQ(f.txtId.text(), "Ü€𝄞ß");
    // The caret position counts letters as well, not bytes.
    EXPECT_EQ(f.txtId.selStart(), 4);
}

TEST_F(InputTest, TypingRunsKeyPressWhichMayChangeOrSwallowEachKey) {
    f.txtId.onKeyPress = [](int& key) {
        // The key arrives by reference, so the handler's change is what gets typed: 'a' is 97 and
        // becomes 65, 'A'. Setting it to 0 drops the key.
        if (key >= 'a' && key <= 'z') key -= 32;  // upper-case
        else if (key == '-') key = 0;             // refused
    };
    ASSERT_TRUE(f.txtId.userType("a-b12x"));
    EXPECT_EQ(f.txtId.text(), "AB12") << "the fifth key finds the box full";
    EXPECT_THAT(f.changes, ElementsAre("A", "AB", "AB1", "AB12"));
    EXPECT_EQ(f.activeControl(), &f.txtId);
    // Backspace goes through typing too; the handler leaves it alone and it removes the last
    // letter.
    f.txtId.userType("\b");
    EXPECT_EQ(f.txtId.text(), "AB1");
    f.txtId.setLocked(true);
    // Typing into a locked box is accepted but has no effect, whereas userSetText() reports a
    // refusal.
    EXPECT_TRUE(f.txtId.userType("Z"));
    EXPECT_EQ(f.txtId.text(), "AB1");
    EXPECT_FALSE(f.txtId.userSetText("pasted"));
    f.txtId.setLocked(false);
    f.changes.clear();
    EXPECT_TRUE(f.txtId.userSetText("pasted"));  // no KeyPress for a paste
    // Cut to four letters like text from code, and still in lower case because the upper-casing
    // KeyPress rule did not run.
    EXPECT_EQ(f.txtId.text(), "past");
}

TEST_F(InputTest, ADisabledOrHiddenFrameRefusesTheUserButCodeStillClicks) {
    f.frameOptions.setEnabled(false);
    EXPECT_TRUE(f.cmdSave.enabled());
    // The button's own flag stays true; the effective state also takes in the frame around it.
    EXPECT_FALSE(f.cmdSave.effectiveEnabled());
    auto refused = f.cmdSave.userClick();
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.reason, "cmdSave sits in disabled frameOptions");
    EXPECT_FALSE(f.optB1.userClick());
    f.cmdSave.click();
    EXPECT_EQ(f.saves, 1);

    f.frameOptions.setEnabled(true);
    f.frameOptions.setVisible(false);
    EXPECT_FALSE(f.cmdSave.userClick());
    f.frameOptions.setVisible(true);
    EXPECT_TRUE(f.cmdSave.userClick());
    EXPECT_EQ(f.saves, 2);
    f.hide();
    EXPECT_FALSE(f.cmdSave.userClick());
    EXPECT_FALSE(f.cmdSave.setFocus());
}

TEST_F(InputTest, OptionButtonsAreExclusiveWithinTheirContainer) {
    f.optA1.setValue(true);
    f.optB1.setValue(true);
    f.optB2.userClick();
    f.optA2.setValue(true);
    EXPECT_FALSE(f.optA1.value());
    EXPECT_TRUE(f.optA2.value());
    EXPECT_FALSE(f.optB1.value());
    EXPECT_TRUE(f.optB2.value());
    // Setting optA2 turns optA1 off but leaves the B group alone. A button that is switched off by
    // another runs no Click, so there are four entries and not six.
    EXPECT_THAT(f.clicks, ElementsAre("optA1", "optB1", "optB2", "optA2"));
}

TEST_F(InputTest, ChoosingMatchesItemsWithoutAccessKeys) {
    f.lstItems.addItem("First");
    f.lstItems.addItem("Second");
    f.tabs.addTab("&Authors");
    f.tabs.addTab("&Settings");
    EXPECT_TRUE(f.lstItems.userChoose("Second"));
    f.lstItems.setListIndex(1);  // unchanged from code: no Click
    EXPECT_TRUE(f.tabs.userChoose("Settings"));
    f.tabs.setSelectedIndex(1);
    EXPECT_FALSE(f.tabs.userChoose("Nothing"));
    // List positions start at 0 and tab positions at 1, so the second entry of each gives "list 1"
    // and "tab 2". The last entry shows that selecting another tab from code runs Click too.
    EXPECT_THAT(f.clicks, ElementsAre("list 1", "tab 2", "tab 1"));
    EXPECT_THROW(f.lstItems.setListIndex(5), std::out_of_range);
}

class BoxForm : public Form {
public:
    explicit BoxForm(Application& app) : Form(app, "frmBox") {
        chkFlag.onClick = [this] { ++clicks; };
    }
    CheckBox& chkFlag = add<CheckBox>("chkFlag");
    int clicks = 0;
};

TEST_F(HeadlessTest, CheckBoxesClickWhenTheirValueChangesFromCodeOrUser) {
    auto& f = app.addForm<BoxForm>();
    f.chkFlag.setValue(CheckBox::Checked);
    f.chkFlag.setValue(CheckBox::Checked);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_FALSE(f.chkFlag.userSetValue(0)) << "form not shown";
    f.show();
    EXPECT_TRUE(f.chkFlag.userSetValue(0));
    EXPECT_TRUE(f.chkFlag.userClick());
    EXPECT_TRUE(f.chkFlag.checked());
    // One click from code, since the repeated value does not count, then one for the user's
    // clearing and one for the userClick() that checks the box again. The refused call adds none.
    EXPECT_EQ(f.clicks, 3);
}

}  // namespace
}  // namespace vb::ui::test
