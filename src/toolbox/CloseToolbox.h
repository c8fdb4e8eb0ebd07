#pragma once
// The check of the author row shown in frmConfiguration, and the close of the Toolbox, which
// stores the edited settings, reloads them into the program and hands the screen back to the
// main window.
#include "frame/Program.h"

namespace vb::toolbox {

class ConfigurationWindow;

// At most one warning: a recorder ID (upper-cased first) shorter than 4, a missing author ID
// (the Author ID entry then opens) or a missing last name. A row without a recorder ID passes.
bool CheckCurrentAuthorRow(ConfigurationWindow& window);

// "&Close" on frmConfiguration (fromSettingsWindow false) or on frmConfigurationB.
void CloseToolbox(frame::Program& program, bool fromSettingsWindow);

}  // namespace vb::toolbox
