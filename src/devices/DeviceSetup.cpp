/*
 * Gives the recorder setup operations their common ground: finding the recorder, telling the user
 * and locking the window while an operation pauses. An operation asks grundigPresent first and
 * calls noGrundig when the answer is false. The two busy classes change the window in their
 * constructors and undo it in their destructors, so an early return or an exception also restores
 * it.
 */
#include "devices/DeviceSetup.h"

namespace vb::devices {

toolbox::ConfigurationWindow& setupWindow(frame::Program& program) { return toolbox::toolboxWindow(program); }

std::string driveLetterText(frame::Program& program) {
    return toolbox::settingsWindow(program).settings.txtDigitalRoamlinePath.text();
}

// The Grundig tabs look for no recorder, and while the Toolbox is open the polling rests: the
// drives are taken in afresh first, so a recorder plugged in meanwhile is found.
bool grundigPresent(frame::Program& program) {
    program.files.drives().refresh();
    // With "E" in the box this looks for E:\SYSTEM\GHCONF.INI; a file of length 0 still counts as
    // present.
    return program.files.fileLength(driveLetterText(program) + ":\\SYSTEM\\GHCONF.INI").has_value();
}

void noGrundig(frame::Program& program) {
    tell(program, "A Grundig recorder was not found at drive letter '" + driveLetterText(program) +
                      "' or the recorder is not connected");
}

void focusSink(frame::Program& program) {
    toolbox::ignoringFailure([&program] { setupWindow(program).chrome.txtFocus.setFocus(); });
}

void tell(frame::Program& program, const std::string& text, ui::Icon icon) {
    program.state.MsgBoxAnswer = program.app.dialogs().msgBox(text, ui::Buttons::OK, icon, ConfigurationTitle);
}

ToolboxBusy::ToolboxBusy(frame::Program& program) : window_(setupWindow(program)) {
    window_.chrome.mnuClose.setEnabled(false);
    window_.chrome.tabConfiguration.setEnabled(false);
}

ToolboxBusy::~ToolboxBusy() {
    window_.chrome.mnuClose.setEnabled(true);
    window_.chrome.tabConfiguration.setEnabled(true);
}

// The busy_ member is built first and destroyed last, so the tabs and the Close menu come back
// only after the editor shows again.
GrundigBusyDisplay::GrundigBusyDisplay(frame::Program& program, const char* caption)
    : busy_(program), tab_(setupWindow(program).grundigData) {
    tab_.lblPleaseWaitGrundig.setCaption(caption);
    tab_.lblPleaseWaitGrundig.setVisible(true);
    tab_.frameGrundigConf.setVisible(false);
}

GrundigBusyDisplay::~GrundigBusyDisplay() {
    tab_.frameGrundigConf.setVisible(true);
    tab_.lblPleaseWaitGrundig.setVisible(false);
}

}  // namespace vb::devices
