/*
 * Closes the toolbox through its menu and checks what that refuses, stores and hands back. The
 * toolbox is two windows, a() and b(), and either one's close command ends both and leaves the
 * main window showing. Invalid author rows keep it open with a warning, while valid edits reach
 * the database without a move to another row. Message and input boxes are answered from a script
 * that must be filled before the step that raises them.
 */
#include <gtest/gtest.h>

#include "ToolboxFixture.h"
#include "platform/db/DataControl.h"

namespace vb::test {
namespace {

class CloseToolbox : public ToolboxTest {
protected:
    void close(ui::Form& window) { ASSERT_TRUE(window.get<ui::Menu>("mnuClose").userClick()); }
    bool closed() { return !a().isShown() && !b().isShown() && main->isShown(); }
};

// The checks run in order and stop at the first failure, so each attempt gets one step further:
// recorder ID, author ID, then last name.
TEST_F(CloseToolbox, EachInvalidAuthorRowGivesOneWarningAndKeepsTheToolboxOpen) {
    h.answer("Voxbridge - Configuration", "OK");
    auto& au = a().authors;
    openToolbox();

    au.txtRoamlineID.userType("ab");
    // Marking just before the close limits boxesSince to what that attempt raised.
    auto before = mark();
    close(a());
    EXPECT_EQ(au.txtRoamlineID.text(), "AB");
    EXPECT_EQ(boxesSince(before), std::vector<std::string>{"Recorder ID must be four characters in length or blank"});
    EXPECT_TRUE(a().isShown());

    au.txtRoamlineID.userSetText("AB12");
    // The answer 7 is put into the row, yet this close is still refused; only the next attempt
    // goes on to the last name.
    h.backend().script().answerInput("Author ID", "7", true);
    before = mark();
    close(a());
    EXPECT_EQ(boxesSince(before), (std::vector<std::string>{"Please enter an Author ID", "Enter Author ID"}));
    EXPECT_EQ(au.txtAuthorID.text(), "7");
    EXPECT_TRUE(a().isShown());

    before = mark();
    close(a());
    EXPECT_EQ(boxesSince(before), std::vector<std::string>{"Please enter an Author Last Name"});
    EXPECT_TRUE(au.txtName.hasFocus());
    EXPECT_TRUE(a().isShown());

    // A row with no recorder ID is not checked.
    au.txtRoamlineID.userSetText("");
    // The last name is still blank here, so the close succeeds only because the recorder ID is
    // empty.
    before = mark();
    close(a());
    EXPECT_TRUE(boxesSince(before).empty());
    EXPECT_TRUE(closed());
}

TEST_F(CloseToolbox, ThePressOnTheNavigatorWarnsButIsNotRefused) {
    h.answer("Voxbridge - Configuration", "OK");
    openToolbox();
    a().authors.txtRoamlineID.userType("x");
    const auto before = mark();
    EXPECT_TRUE(a().authors.dataAuthors.userMouseDown(1, 0, 0, 0));
    EXPECT_EQ(boxesSince(before), std::vector<std::string>{"Recorder ID must be four characters in length or blank"});
}

TEST_F(CloseToolbox, ANewAuthorProfileIsStored) {
    openToolbox();
    auto& au = a().authors;
    au.txtRoamlineID.userType("ab12");
    // Clicking the author ID box asks for the number in an input box, so the answer is queued
    // first.
    h.backend().script().answerInput("Author ID", "1234", true);
    au.txtAuthorID.userClick();
    au.txtName.userType("Smith");
    au.txtDept.userSetText("3");
    au.defaultPath.txtPath->userSetText("\\\\server\\typing\\in");
    close(a());

    EXPECT_TRUE(closed());
    EXPECT_EQ(h.query("SELECT RecorderID || '|' || AuthorID || '|' || AuthorLastName || '|' || Department || '|' || "
                      "DefaultExportPath FROM Authors WHERE NumericSorter = 1"),
              "AB12|1234|Smith|3|\\\\server\\typing\\in");
}

TEST_F(CloseToolbox, SettingsEditsAreStoredBeforeTheReloadAndTheScansWriteIsKept) {
    // Filled at the moment the reload is called, so it shows whether the backup path was already
    // in the table by then.
    std::string backupAtReload;
    h.program().ops.InitializeSettingsAndFolders = [&] {
        backupAtReload = h.query("SELECT BackupPath FROM GeneralSettings");
    };
    openToolbox();
    ASSERT_TRUE(a().chrome.tabConfiguration.userChoose("Settings"));

    // The drive scan stores the letter through the main window's own data control.
    db::DataControl scan(h.database());
    scan.setRecordSource("GeneralSettings");
    scan.refresh();
    scan.edit();
    scan.setField("RecorderPath", std::string("e"));
    scan.update();

    ASSERT_TRUE(b().settings.txtBackupPath.userSetText("d:\\Backups"));
    close(b());

    EXPECT_EQ(backupAtReload, "d:\\Backups");
    EXPECT_EQ(h.query("SELECT RecorderPath || '|' || BackupPath FROM GeneralSettings"), "e|d:\\Backups");
}

TEST_F(CloseToolbox, HandsBackToTheMainWindowAndTheNextOpeningShowsAuthors) {
    openToolbox();
    // The values set from here to the tick count are the opposite of those expected after closing,
    // so the checks can't pass on state that was left untouched.
    main->tmrDisconnect.setEnabled(true);
    main->lblSending.setVisible(false);
    // The blinker stopped in its dark phase.
    main->lblShapeMessage.setVisible(false);
    main->shapeMessage.setVisible(false);
    h.state().TransportTick = 40;
    ASSERT_TRUE(a().chrome.tabConfiguration.userChoose("Settings"));
    close(b());

    EXPECT_TRUE(closed());
    EXPECT_FALSE(main->tmrDisconnect.enabled());
    EXPECT_TRUE(main->tmrImportFiles.enabled());
    EXPECT_TRUE(main->lblSending.visible());
    EXPECT_TRUE(main->shapeSending.visible());
    EXPECT_TRUE(main->lblShapeMessage.visible());
    EXPECT_TRUE(main->shapeMessage.visible());
    EXPECT_EQ(h.state().TransportTick, 0);
    EXPECT_TRUE(h.state().DriveTypeCheckPending);
    // The tab goes back to the authors page at closing, although Settings was chosen and the other
    // window was the one closed.
    EXPECT_EQ(a().chrome.tabConfiguration.selectedIndex(), 1);

    openToolbox();
    EXPECT_TRUE(a().authors.frameAuthorList.visible());
    EXPECT_FALSE(a().grundigData.frameGrundigConf.visible());
}

}  // namespace
}  // namespace vb::test
