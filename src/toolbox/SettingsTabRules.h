#pragma once
// The rules of the Settings tab's boxes and buttons on frmConfigurationB.
namespace vb::toolbox {

class ConfigurationWindowB;

// The backup folder box never stays empty.
inline constexpr const char* DefaultBackupPath = "C:\\Norvane\\Voxbridge\\BackupDictations";

void WireSettingsTab(ConfigurationWindowB& window);

}  // namespace vb::toolbox
