#include "frame/StartUpFailure.h"

namespace vb::frame {

void EndStartUp(Program& program, const std::string& reason) {
    program.state.MsgBoxAnswer = program.app.dialogs().msgBox(
        "The Voxbridge cannot start: " + reason, ui::Buttons::OK, ui::Icon::Critical, StartUpFailureTitle);
    program.app.endProgram();
}

}  // namespace vb::frame
