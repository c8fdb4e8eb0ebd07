#include "toolbox/ToolboxWindows.h"

namespace vb::toolbox {

ConfigurationWindow& toolboxWindow(frame::Program& program) { return program.window<ConfigurationWindow>(); }

ConfigurationWindowB& settingsWindow(frame::Program& program) { return program.window<ConfigurationWindowB>(); }

void ignoringFailure(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
        // The step is skipped; the caller's sequence goes on.
    }
}

}  // namespace vb::toolbox
