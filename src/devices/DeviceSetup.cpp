#include "devices/DeviceSetup.h"

namespace vb::devices {

toolbox::ConfigurationWindow& setupWindow(frame::Program& program) { return toolbox::toolboxWindow(program); }

std::string driveLetterText(frame::Program& program) {
    return toolbox::settingsWindow(program).settings.txtDigitalRoamlinePath.text();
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
