#pragma once
// The names of the controls that other subsystems reach on windows above their own
// (CrossWindowControls.h). The windows that hold them are built under these same names, so
// each name is written once: a control renamed here is renamed on its window and for every
// reader, and a misspelt one fails to compile.
#include <string>

namespace vb::frame {

// On frmConfiguration (the Authors tab) and frmConfigurationB (the Settings tab).
namespace fromToolbox::name {
inline constexpr const char* AuthorsWindow = "frmConfiguration";
inline constexpr const char* SettingsWindow = "frmConfigurationB";

inline constexpr const char* dataAuthors = "dataAuthors";
// txtImportPathA .. txtImportPathE, by the folder's letter.
inline std::string txtImportPath(char letter) { return std::string("txtImportPath") + letter; }
// The routing rows: the choice of worktype or secretary, and rows 1 to 4.
inline constexpr const char* txtDataPathsWorktypeOrSecretary = "txtDataPathsWorktypeOrSecretary";
inline std::string txtDataType(int row) { return "txtDataType" + std::to_string(row); }
inline std::string txtDataPath(int row) { return "txtDataPath" + std::to_string(row); }
inline std::string txtDataPathConversionStatus(int row) { return "txtDataPathConversionStatus" + std::to_string(row); }
inline std::string txtDataPathWavConvMode(int row) { return "txtDataPathWavConvMode" + std::to_string(row); }

inline constexpr const char* txtDigitalRoamlinePath = "txtDigitalRoamlinePath";
inline constexpr const char* txtBackupPath = "txtBackupPath";
inline constexpr const char* txtWordProcessorPath = "txtWordProcessorPath";
inline constexpr const char* chkAutoFtpUpload = "chkAutoFtpUpload";
}  // namespace fromToolbox::name

// On frmView, the Activity Monitor.
namespace fromMonitor::name {
inline constexpr const char* MonitorWindow = "frmView";
inline constexpr const char* txtPleaseWait = "txtPleaseWait";
inline constexpr const char* lblTransportFault = "lblTransportFault";
}  // namespace fromMonitor::name

}  // namespace vb::frame
