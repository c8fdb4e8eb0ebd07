/*
 * Keeps the folder tree in step with the drive list, using changingDrive to ignore selections that
 * a refresh of the list makes itself.
 */
#include "toolbox/FolderBrowserRules.h"

#include "toolbox/ToolboxMessages.h"

namespace vb::toolbox {

void BrowserDriveChanged(frame::Program& program, FolderBrowser& b) {
    if (b.changingDrive) return;
    b.changingDrive = true;
    // The drive the user chose, before the refresh may reselect another.
    const std::string chosen = b.Drive1.drive();
    b.Drive1.refresh();
    b.Dir1.setEnabled(true);
    // Only the first letter counts, so "d: [data]" opens "d:\"; with no drive chosen the tree is
    // hidden too.
    const bool listed = !chosen.empty() && b.Dir1.setPath(chosen.substr(0, 1) + ":\\");
    if (listed) {
        b.Dir1.setVisible(true);
    } else {
        b.Dir1.setVisible(false);
        Warn(program, messages::DriveUnavailable);
        b.Dir1.setEnabled(false);
    }
    b.changingDrive = false;
}

void RefreshDriveList(FolderBrowser& b) {
    // The earlier value is put back, so a call made during a drive change does not lift its guard.
    const bool was = b.changingDrive;
    b.changingDrive = true;
    b.Drive1.refresh();
    b.changingDrive = was;
}

void WireFolderBrowser(frame::Program& program, FolderBrowser& b) {
    b.Drive1.onClick = [&program, &b] { BrowserDriveChanged(program, b); };
}

}  // namespace vb::toolbox
