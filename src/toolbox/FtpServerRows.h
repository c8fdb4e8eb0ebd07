#pragma once
// The never-shown FTP server row editor of frmConfigurationB: the name rule that keeps a
// server name to letters and digits, the refill of the main window's server list, and the
// save of the editor's row when the Toolbox closes from the Settings tab.
#include "frame/Program.h"

namespace vb::toolbox {

class ConfigurationWindowB;

// Wires the name rule and fills in b.SaveFtpConfigSettings.
void WireFtpServerRows(ConfigurationWindowB& b);

// Refills the main window's server list with the first five FtpSettings names and selects the
// stored server (FtpServerSelection), which runs the FTP screen's server choice.
void RefreshFtpServerList(frame::Program& program);

// Writes the editor's values into its row in one transaction. A failure rolls back; one of the
// settings database is thrown on (db::Error) for the close to say, any other is dropped.
void SaveFtpConfigSettings(ConfigurationWindowB& b);

}  // namespace vb::toolbox
