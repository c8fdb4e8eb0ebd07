#include "frame/StartUpFailure.h"

#include "platform/db/Error.h"
#include "platform/text/BasicText.h"

namespace vb::frame {

std::string StartUpFailureText(const std::string& reason) { return "The Voxbridge cannot start: " + reason; }

std::string SettingsStartUpReason(const std::exception& failure) {
    const std::string what = failure.what();
    // "The settings database PATH cannot be used: ..." goes on after the colon of the text above.
    if (dynamic_cast<const db::Error*>(&failure)) return text::LCase(text::Left(what, 1)) + text::Mid(what, 2);
    return "the settings database cannot be used: " + what;
}

void EndStartUp(Program& program, const std::string& reason) {
    program.state.MsgBoxAnswer = program.app.dialogs().msgBox(StartUpFailureText(reason), ui::Buttons::OK,
                                                              ui::Icon::Critical, StartUpFailureTitle);
    program.app.endProgram();
}

}  // namespace vb::frame
