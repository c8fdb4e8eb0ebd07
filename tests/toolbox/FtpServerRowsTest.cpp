// The FTP server row editor: the name rule, the refill of the main window's server list and the
// save of row 1 when the Toolbox closes from the Settings tab.
#include <gtest/gtest.h>

#include "ToolboxFixture.h"
#include "toolbox/ConfigurationWindowB.h"
#include "toolbox/FtpServerRows.h"

namespace vb::test {
namespace {

class FtpServerRows : public ToolboxTest {
protected:
    // Loads the editor on row 1 as the start-up does.
    toolbox::ConfigurationWindowB& loadEditor() {
        auto& w = b();
        w.ftp.txtFtpName.text();
        return w;
    }
};

TEST_F(FtpServerRows, TheNameIsCutToLettersAndDigitsAndSavedSo) {
    const struct {
        const char* stored;
        const char* saved;
        const char* id;
    } cases[] = {{"Main Server", "Main", "1"},
                 {"#1", "Ftp1", "1"},
                 {"", "", "1"},
                 {"Typing42", "Typing42", "1"},
                 // The empty name takes the row's own ID, not the ID box's design text.
                 {"#7", "Ftp0", "0"}};
    for (const auto& c : cases) {
        ProgramHarness fresh;
        mainWindowStandIn(fresh);
        toolbox::AddToolbox(fresh.program());
        fresh.sql(std::string("UPDATE FtpSettings SET FtpServerName = '") + c.stored + "', ID = " + c.id +
                  " WHERE rowid = 1");
        auto& w = toolbox::settingsWindow(fresh.program());
        EXPECT_EQ(w.ftp.txtFtpName.text(), c.saved) << c.stored;
        toolbox::SaveFtpConfigSettings(w);
        EXPECT_EQ(fresh.query("SELECT FtpServerName FROM FtpSettings WHERE rowid = 1"), c.saved) << c.stored;
    }
}

TEST_F(FtpServerRows, TheSaveStoresThePasswordProtectedAndTheSwitchesAsShown) {
    h.sql(
        "UPDATE FtpSettings SET FtpServerID = 'ftp.typing.test', FtpServerUserID = 'typist', "
        "FtpServerPassword = 'legacy-Pw', FtpSendPathExtension = 1 WHERE ID = 1");
    auto& w = loadEditor();
    EXPECT_EQ(w.ftp.ePass.text(), "legacy-Pw");
    w.ftp.chkFtpPassiveMode.setValue(ui::CheckBox::Unchecked);
    w.ftp.chkFtpSendPathExtension.setValue(ui::CheckBox::Unchecked);
    toolbox::SaveFtpConfigSettings(w);
    EXPECT_EQ(h.query("SELECT substr(FtpServerPassword, 1, 5) FROM FtpSettings WHERE ID = 1"), "vbx1:");
    EXPECT_EQ(readFile(h.database().path()).find("legacy-Pw"), std::string::npos);
    EXPECT_EQ(h.query("SELECT FtpPassiveModeCheck || FtpSendPathExtension || FtpAutoUploadUponConnect "
                      "FROM FtpSettings WHERE ID = 1"),
              "001");
    EXPECT_EQ(h.query("SELECT FtpServerUserID FROM FtpSettings WHERE ID = 1"), "typist");

    // Saved again from the box, the protected value stays the same password.
    toolbox::SaveFtpConfigSettings(w);
    EXPECT_EQ(w.ftp.ePass.text(), "legacy-Pw");
    EXPECT_FALSE(h.database().inTransaction());
}

TEST_F(FtpServerRows, TheListHoldsTheRowsThereAreAndSelectsTheStoredSlotByPosition) {
    h.sql("DELETE FROM FtpSettings WHERE ID > 3; UPDATE FtpSettings SET FtpServerName = 'Same' WHERE ID IN (1, 3)");
    loadEditor();
    const struct {
        const char* stored;
        int selected;
    } cases[] = {{"2", 2}, {"", 0}, {"1.4", 1}, {"7", -1}, {"-1", -1}};
    for (const auto& c : cases) {
        main->txtFtpServerSelection.setText(c.stored);
        toolbox::RefreshFtpServerList(h.program());
        EXPECT_EQ(main->comboFtpServerNames.listCount(), 3);
        EXPECT_EQ(main->comboFtpServerNames.listIndex(), c.selected) << c.stored;
    }
    main->txtFtpServerSelection.setText("2");
    toolbox::RefreshFtpServerList(h.program());
    EXPECT_EQ(main->dataFtpSettings.text("ID"), "3") << "row 3, not the first row named Same";
}

}  // namespace
}  // namespace vb::test
