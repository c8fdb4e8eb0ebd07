// An author profile set up through the Toolbox reaches the settings database and the program.
#include <gtest/gtest.h>

#include <sstream>

#include "scenario/ScenarioRunner.h"

TEST(ToolboxScenario, AuthorProfileCreatedInTheToolboxIsStored) {
    std::ostringstream out;
    // The one-time answer has to be registered before the click on txtAuthorID, since that click
    // opens the entry which fills the box. The database is read only after the Toolbox has closed
    // and a second has passed, when the edits must have reached the first author's row. The id
    // typed as "kt05" is expected there in capitals, as "KT05".
    auto outcome = vb::scenario::runScenarioText(R"(
install
sql "UPDATE GeneralSettings SET RecorderPath = 'f'"
start
wait 6s
click frmMain.cmdToolbox
expect visible frmConfiguration.txtRoamlineID 1
type frmConfiguration.txtRoamlineID "kt05"
answer "*" text "1234" once
click frmConfiguration.txtAuthorID
expect text frmConfiguration.txtAuthorID "1234"
type frmConfiguration.txtName "Smith"
set frmConfiguration.txtDept "3"
set frmConfiguration.txtDefaultExportPath "C:\Typing\InQueue"
click frmConfiguration.mnuClose
wait 1s
expect visible frmMain.lblShapeMessage 1
expect visible frmConfiguration.txtRoamlineID 0
expect sql "SELECT RecorderID FROM Authors WHERE NumericSorter = 1" "KT05"
expect sql "SELECT AuthorID || '/' || AuthorLastName || '/' || Department FROM Authors WHERE NumericSorter = 1" "1234/Smith/3"
expect sql "SELECT DefaultExportPath FROM Authors WHERE NumericSorter = 1" "C:\Typing\InQueue"
expect running
)",
                                                 {}, out);
    EXPECT_EQ(outcome.exitCode(), 0) << out.str() << outcome.transcript;
}
