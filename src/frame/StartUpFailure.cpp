#include "frame/StartUpFailure.h"

namespace vb::frame {

std::string StartUpFailureText(const std::string& reason) { return "The Voxbridge cannot start: " + reason; }

void EndStartUp(Program& program, const std::string& reason) {
    program.state.MsgBoxAnswer = program.app.dialogs().msgBox(StartUpFailureText(reason), ui::Buttons::OK,
                                                              ui::Icon::Critical, StartUpFailureTitle);
    program.app.endProgram();
}

}  // namespace vb::frame
