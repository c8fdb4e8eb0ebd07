#pragma once
// The demographics panel's controls on frmMain, reached by name.
#include "frame/Program.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Menu.h"

namespace vb::processing::panel {

inline ui::Form& mainWindow(frame::Program& p) { return p.form("frmMain"); }
template <class T>
T& on(frame::Program& p, const char* name) {
    return p.control<T>("frmMain", name);
}
inline ui::Data& dataAuthors(frame::Program& p) { return on<ui::Data>(p, "dataAuthors"); }
inline ui::ComboBox& authorNames(frame::Program& p) { return on<ui::ComboBox>(p, "comboQueryAuthorName"); }
inline ui::ComboBox& sendTo(frame::Program& p) { return on<ui::ComboBox>(p, "comboQuerySendToChoices"); }
inline ui::TextBox& box(frame::Program& p, const char* name) { return on<ui::TextBox>(p, name); }
inline ui::CheckBox& chkPriority(frame::Program& p) { return on<ui::CheckBox>(p, "chkPriority"); }
inline ui::CommandButton& button(frame::Program& p, const char* name) { return on<ui::CommandButton>(p, name); }

}  // namespace vb::processing::panel
