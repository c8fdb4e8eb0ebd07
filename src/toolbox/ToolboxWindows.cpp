#include "toolbox/ToolboxWindows.h"

namespace vb::toolbox {

ConfigurationWindow& toolboxWindow(frame::Program& program) {
    return dynamic_cast<ConfigurationWindow&>(program.form(ConfigurationWindow::Name));
}

ConfigurationWindowB& settingsWindow(frame::Program& program) {
    return dynamic_cast<ConfigurationWindowB&>(program.form(ConfigurationWindowB::Name));
}

void ignoringFailure(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
        // The step is skipped; the caller's sequence goes on.
    }
}

}  // namespace vb::toolbox
