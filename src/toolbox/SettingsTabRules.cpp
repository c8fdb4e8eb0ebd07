/*
 * Attaches the change and click rules of the Settings tab, handing the drive letter to its own
 * functions. The handlers hold references to the window's controls, so the window must outlive
 * them.
 */
#include "toolbox/SettingsTabRules.h"

#include "toolbox/ConfigurationWindowB.h"
#include "toolbox/FieldRules.h"
#include "toolbox/RecorderDriveLetter.h"

namespace vb::toolbox {

void WireSettingsTab(ConfigurationWindowB& b) {
    frame::Program& program = b.program();
    SettingsTabControls& s = b.settings;
    ui::TextBox& focus = b.chrome.txtFocus;

    s.txtDigitalRoamlinePath.onChange = [&program] { ApplyRecorderDriveLetter(program); };
    s.cmdSetDigitalRoamlinePath.onClick = [&program] { SetDriveLetterFromBrowsedFolder(program); };
    s.txtRoamlineInitializeDelay.onChange = [&s] {
        // ZeroBecomesOne is passed here but not for the backup days, where 0 has a meaning of its
        // own.
        NormalizeNumericText(s.txtRoamlineInitializeDelay, false, ZeroBecomesOne);
    };
    s.txtDeleteBackupDays.onChange = [&s] { NormalizeNumericText(s.txtDeleteBackupDays); };
    s.txtBackupPath.onChange = [&s] {
        // Writing the default may run this rule again, which then finds a text and stops.
        if (s.txtBackupPath.text().empty()) s.txtBackupPath.setText(DefaultBackupPath);
    };
    s.cmdSetBackupPath.onClick = [&b, &s, &focus] {
        s.txtBackupPath.setText(b.browser.Dir1.path());
        focus.setFocus();
    };
    s.chkAutoFtpUpload.onClick = [&focus] { focus.setFocus(); };
}

}  // namespace vb::toolbox
