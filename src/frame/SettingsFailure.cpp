/*
 * Reports settings database failures in a message box and, for the passes, in a standing note as
 * well. Pass steps share the record SettingsFailuresSaid, which keeps a repeated failure from
 * raising a box at every pass. SettingsFailures instead collects the messages of several steps
 * until report() shows them together.
 */
#include "frame/SettingsFailure.h"

#include <algorithm>

#include "frame/StatusNotes.h"
#include "platform/db/Error.h"

namespace vb::frame {

void ReportSettingsFailure(Program& program, const std::string& what) {
    program.state.MsgBoxAnswer =
        program.app.dialogs().msgBox(what, ui::Buttons::OK, ui::Icon::Critical, SettingsDatabaseTitle);
}

namespace {
// What the status panel says while the pass steps meet a failure: the latest.
void showStandingFailure(Program& program, const std::string& what) {
    SetStatusNote(program, StatusNote::SettingsFailure, what.empty() ? what : what + " The dictations wait.");
}
}  // namespace

void ReportPassSettingsFailure(Program& program, PassStep step, const std::string& what) {
    auto& said = program.state.SettingsFailuresSaid;
    // Looks through both steps, and before the insert below, which would make every failure look
    // known. A text Import has already said raises no second box from Processing.
    const bool known =
        std::any_of(said.begin(), said.end(), [&](const auto& entry) { return entry.second.count(what) != 0; });
    said[step].insert(what);
    showStandingFailure(program, what);
    if (!known) ReportSettingsFailure(program, what);
}

void PassSettingsStepWent(Program& program, PassStep step) {
    auto& said = program.state.SettingsFailuresSaid;
    // A step with no recorded failure leaves the note as it is.
    if (said.erase(step) == 0) return;
    // If the other step still fails, the note turns to its first message in the set's sorted
    // order; otherwise it is emptied.
    showStandingFailure(program, said.empty() ? std::string() : *said.begin()->second.begin());
}

void ForgetSettingsFailures(Program& program) {
    program.state.SettingsFailuresSaid.clear();
    showStandingFailure(program, {});
}

// Catches db::Error only; any other exception passes through to the caller.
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
    // Emptied before the box is shown, so a later report() does not repeat these messages.
    messages_.clear();
    ReportSettingsFailure(program_, text);
}

void ReportHandlerFailure(Program& program, const std::exception& failure) {
    if (dynamic_cast<const db::Error*>(&failure)) return ReportSettingsFailure(program, failure.what());
    program.state.MsgBoxAnswer =
        program.app.dialogs().msgBox(failure.what(), ui::Buttons::OK, ui::Icon::Critical, ProgramFailureTitle);
}

}  // namespace vb::frame
