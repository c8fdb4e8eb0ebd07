/*
 * Shows one warning box and keeps its answer in the shared program state.
 */
#include "toolbox/ToolboxMessages.h"

namespace vb::toolbox {

void Warn(frame::Program& program, const char* text, const char* title) {
    program.state.MsgBoxAnswer = program.app.dialogs().msgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, title);
}

}  // namespace vb::toolbox
