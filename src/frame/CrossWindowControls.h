#pragma once
// The few controls that other subsystems read or write on windows of the subsystems above them:
// the Toolbox's boxes that the drive scan, the import, the settings load and the passes take
// their settings from, and the Activity Monitor's two status controls that the passes write.
//
// Everything else the program reaches through typed members of its windows (`mainWindow`, the
// Toolbox's and the monitor's own accessors). These few would need a header from a layer above
// the caller, so they are looked up here, in this one place, by the names their windows are
// built under (CrossWindowNames.h); the whole program's tests check that each is found on its
// real window and is of its kind.
//
// Each accessor throws std::out_of_range when the program has no such window or control (a
// program put together without the Toolbox, say), std::invalid_argument when the control is of
// another kind; the monitor's return nullptr when the program has no Activity Monitor.
#include <stdexcept>
#include <string>

#include "frame/CrossWindowNames.h"
#include "frame/Program.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"

namespace vb::frame {

namespace crossWindow {
inline ui::Form& window(const Program& program, const char* name) {
    ui::Form* f = program.app.form(name);
    if (!f) throw std::out_of_range(std::string("the program has no window ") + name);
    return *f;
}
template <class T>
T& control(const Program& program, const char* form, const std::string& name) {
    return window(program, form).get<T>(name);
}
template <class T>
T* optionalControl(const Program& program, const char* form, const std::string& name) {
    ui::Form* f = program.app.form(form);
    return f ? dynamic_cast<T*>(f->control(name)) : nullptr;
}
}  // namespace crossWindow

namespace fromToolbox {
// The window the Toolbox button hands over to; nullptr when the program has no Toolbox.
inline ui::Form* authorsWindow(const Program& p) { return p.app.form(name::AuthorsWindow); }

inline ui::Data& dataAuthors(const Program& p) { return crossWindow::control<ui::Data>(p, name::AuthorsWindow, name::dataAuthors); }
inline ui::TextBox& txtImportPath(const Program& p, char letter) {
    return crossWindow::control<ui::TextBox>(p, name::AuthorsWindow, name::txtImportPath(letter));
}
inline ui::TextBox& txtDataPathsWorktypeOrSecretary(const Program& p) {
    return crossWindow::control<ui::TextBox>(p, name::AuthorsWindow, name::txtDataPathsWorktypeOrSecretary);
}
inline ui::TextBox& txtDataType(const Program& p, int row) {
    return crossWindow::control<ui::TextBox>(p, name::AuthorsWindow, name::txtDataType(row));
}
inline ui::TextBox& txtDataPath(const Program& p, int row) {
    return crossWindow::control<ui::TextBox>(p, name::AuthorsWindow, name::txtDataPath(row));
}
inline ui::TextBox& txtDataPathConversionStatus(const Program& p, int row) {
    return crossWindow::control<ui::TextBox>(p, name::AuthorsWindow, name::txtDataPathConversionStatus(row));
}
inline ui::TextBox& txtDataPathWavConvMode(const Program& p, int row) {
    return crossWindow::control<ui::TextBox>(p, name::AuthorsWindow, name::txtDataPathWavConvMode(row));
}

inline ui::TextBox& txtDigitalRoamlinePath(const Program& p) {
    return crossWindow::control<ui::TextBox>(p, name::SettingsWindow, name::txtDigitalRoamlinePath);
}
inline ui::TextBox& txtBackupPath(const Program& p) {
    return crossWindow::control<ui::TextBox>(p, name::SettingsWindow, name::txtBackupPath);
}
inline ui::TextBox& txtWordProcessorPath(const Program& p) {
    return crossWindow::control<ui::TextBox>(p, name::SettingsWindow, name::txtWordProcessorPath);
}
inline ui::CheckBox& chkAutoFtpUpload(const Program& p) {
    return crossWindow::control<ui::CheckBox>(p, name::SettingsWindow, name::chkAutoFtpUpload);
}
}  // namespace fromToolbox

namespace fromMonitor {
// The window the Activity Monitor menu hands over to; nullptr when the program has none.
inline ui::Form* window(const Program& p) { return p.app.form(name::MonitorWindow); }
inline ui::TextBox* txtPleaseWait(const Program& p) {
    return crossWindow::optionalControl<ui::TextBox>(p, name::MonitorWindow, name::txtPleaseWait);
}
inline ui::Label* lblTransportFault(const Program& p) {
    return crossWindow::optionalControl<ui::Label>(p, name::MonitorWindow, name::lblTransportFault);
}
}  // namespace fromMonitor

}  // namespace vb::frame
