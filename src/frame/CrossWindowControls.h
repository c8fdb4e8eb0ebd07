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
// A program without the Toolbox or the Activity Monitor (a test that puts together part of it),
// or whose Toolbox lacks a box (ToolboxBoxes throws std::out_of_range for one it does not
// hold), has none of those controls: every accessor here returns nullptr then, and the caller
// says what it does without the control.
#include <stdexcept>
#include <type_traits>

#include "frame/Program.h"
#include "frame/WindowsAbove.h"

namespace vb::frame {

namespace fromToolbox {
inline ToolboxBoxes* boxes(const Program& p) { return p.toolbox.get(); }

// The control `get` finds among the Toolbox's boxes, or none.
template <class Get>
auto* control(const Program& p, Get get) {
    using Control = std::remove_reference_t<decltype(get(*p.toolbox))>;
    if (!p.toolbox) return static_cast<Control*>(nullptr);
    try {
        return &get(*p.toolbox);
    } catch (const std::out_of_range&) {
        return static_cast<Control*>(nullptr);  // a Toolbox without that box
    }
}

// The window the Toolbox button hands over to.
inline ui::Form* authorsWindow(const Program& p) { return p.toolbox ? &p.toolbox->authorsWindow() : nullptr; }

inline ui::Data* dataAuthors(const Program& p) {
    return control(p, [](ToolboxBoxes& b) -> ui::Data& { return b.dataAuthors(); });
}
// By the folder's letter, A to E.
inline ui::TextBox* txtImportPath(const Program& p, char letter) {
    return control(p, [letter](ToolboxBoxes& b) -> ui::TextBox& { return b.txtImportPath(letter); });
}

inline ui::TextBox* txtDigitalRoamlinePath(const Program& p) {
    return control(p, [](ToolboxBoxes& b) -> ui::TextBox& { return b.txtDigitalRoamlinePath(); });
}
inline ui::TextBox* txtBackupPath(const Program& p) {
    return control(p, [](ToolboxBoxes& b) -> ui::TextBox& { return b.txtBackupPath(); });
}
inline ui::TextBox* txtWordProcessorPath(const Program& p) {
    return control(p, [](ToolboxBoxes& b) -> ui::TextBox& { return b.txtWordProcessorPath(); });
}
inline ui::CheckBox* chkAutoFtpUpload(const Program& p) {
    return control(p, [](ToolboxBoxes& b) -> ui::CheckBox& { return b.chkAutoFtpUpload(); });
}
}  // namespace fromToolbox

namespace fromMonitor {
// The window the Activity Monitor menu hands over to.
inline ui::Form* window(const Program& p) { return p.monitor ? &p.monitor->window() : nullptr; }
inline ui::TextBox* txtPleaseWait(const Program& p) { return p.monitor ? &p.monitor->txtPleaseWait() : nullptr; }
inline ui::Label* lblTransportFault(const Program& p) { return p.monitor ? &p.monitor->lblTransportFault() : nullptr; }
}  // namespace fromMonitor

}  // namespace vb::frame
