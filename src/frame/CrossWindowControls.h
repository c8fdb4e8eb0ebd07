#pragma once
// The few controls that other subsystems read or write on windows of the subsystems above them:
// the Toolbox's boxes that the drive scan, the import, the settings load and the passes take
// their settings from, and the Activity Monitor's two status controls that the passes write.
//
// Everything else the program reaches through typed members of its windows (`mainWindow`, the
// Toolbox's and the monitor's own accessors). These few would need a header from a layer above
// the caller, so they are reached through the interfaces of frame/WindowsAbove.h, which those
// windows implement and register in the Program.
//
// The Toolbox's accessors throw std::out_of_range when the program has no Toolbox; the
// monitor's return nullptr when the program has no Activity Monitor.
#include <stdexcept>

#include "frame/Program.h"
#include "frame/WindowsAbove.h"

namespace vb::frame {

namespace fromToolbox {
inline ToolboxBoxes& boxes(const Program& p) {
    if (!p.toolbox) throw std::out_of_range("the program has no Toolbox");
    return *p.toolbox;
}
// The window the Toolbox button hands over to; nullptr when the program has no Toolbox.
inline ui::Form* authorsWindow(const Program& p) { return p.toolbox ? &p.toolbox->authorsWindow() : nullptr; }

inline ui::Data& dataAuthors(const Program& p) { return boxes(p).dataAuthors(); }
inline ui::TextBox& txtImportPath(const Program& p, char letter) { return boxes(p).txtImportPath(letter); }
inline ui::TextBox& txtDataPathsWorktypeOrSecretary(const Program& p) { return boxes(p).txtDataPathsWorktypeOrSecretary(); }
inline ui::TextBox& txtDataType(const Program& p, int row) { return boxes(p).txtDataType(row); }
inline ui::TextBox& txtDataPath(const Program& p, int row) { return boxes(p).txtDataPath(row); }
inline ui::TextBox& txtDataPathConversionStatus(const Program& p, int row) { return boxes(p).txtDataPathConversionStatus(row); }
inline ui::TextBox& txtDataPathWavConvMode(const Program& p, int row) { return boxes(p).txtDataPathWavConvMode(row); }

inline ui::TextBox& txtDigitalRoamlinePath(const Program& p) { return boxes(p).txtDigitalRoamlinePath(); }
inline ui::TextBox& txtBackupPath(const Program& p) { return boxes(p).txtBackupPath(); }
inline ui::TextBox& txtWordProcessorPath(const Program& p) { return boxes(p).txtWordProcessorPath(); }
inline ui::CheckBox& chkAutoFtpUpload(const Program& p) { return boxes(p).chkAutoFtpUpload(); }
}  // namespace fromToolbox

namespace fromMonitor {
// The window the Activity Monitor menu hands over to; nullptr when the program has none.
inline ui::Form* window(const Program& p) { return p.monitor ? &p.monitor->window() : nullptr; }
inline ui::TextBox* txtPleaseWait(const Program& p) { return p.monitor ? &p.monitor->txtPleaseWait() : nullptr; }
inline ui::Label* lblTransportFault(const Program& p) { return p.monitor ? &p.monitor->lblTransportFault() : nullptr; }
}  // namespace fromMonitor

}  // namespace vb::frame
