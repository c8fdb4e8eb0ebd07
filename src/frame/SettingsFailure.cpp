#include "frame/SettingsFailure.h"

#include <algorithm>

#include "platform/db/Error.h"

namespace vb::frame {

void ReportSettingsFailure(Program& program, const std::string& what) {
    program.state.MsgBoxAnswer =
        program.app.dialogs().msgBox(what, ui::Buttons::OK, ui::Icon::Critical, SettingsDatabaseTitle);
}

bool SettingsStep(Program& program, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const db::Error& e) {
        ReportSettingsFailure(program, e.what());
        return false;
    }
}

bool SettingsFailures::step(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const db::Error& e) {
        if (std::find(messages_.begin(), messages_.end(), e.what()) == messages_.end()) messages_.push_back(e.what());
    }
    return false;
}

void SettingsFailures::report() {
    if (messages_.empty()) return;
    std::string text;
    for (const std::string& m : messages_) text += (text.empty() ? "" : "\n") + m;
    messages_.clear();
    ReportSettingsFailure(program_, text);
}

void ReportHandlerFailure(Program& program, const std::exception& failure) {
    if (dynamic_cast<const db::Error*>(&failure)) return ReportSettingsFailure(program, failure.what());
    program.state.MsgBoxAnswer =
        program.app.dialogs().msgBox(failure.what(), ui::Buttons::OK, ui::Icon::Critical, ProgramFailureTitle);
}

}  // namespace vb::frame
