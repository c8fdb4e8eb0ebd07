#pragma once
// MainWindowHandOver, opening side, and the exit rules of the main window. ProgramStatus is the
// lock: a gate that fails does nothing at all.
#include <string>

#include "frame/Program.h"

namespace vb::frame {

inline constexpr const char* ExitTitle = "Voxbridge - Exit";
inline constexpr const char* ExitQuestionText = "Are you sure you want to exit the Voxbridge?";
inline constexpr const char* PendingDictationsText = "There are dictations pending processing and transport.";
inline constexpr const char* CompanionProductMarker = "c:\\Plinthor\\License\\License.rtf";

// The Toolbox button and the Activity Monitor menu. Asked for while a polling tick is under way
// (inside one of its pauses, the status still "Idle"), the take-over waits until that tick has
// returned: the tick's work, its look-ups in the Toolbox's author rows and its passes all end
// before the other window is shown. Should the tick turn the status to anything but "Idle"
// meanwhile, the request is dropped, as a click at that moment would be refused, and the status
// panel says so (lblNotOpened) until the status reads "Idle" again.
void ToolboxTakeOver(Program& program);
void ActivityMonitorTakeOver(Program& program);
// The About menu: the About box holds no data and opens at once, inside a tick too; the tick
// runs on behind it with the polling off.
void AboutTakeOver(Program& program);

// The status has been set to `status`: a take-over waiting for the tick is dropped when it is
// anything but "Idle"; "Idle" takes the note of a dropped one away.
void ProgramStatusTurned(Program& program, const std::string& status);
// The note of the status panel for a dropped take-over, e.g. "Toolbox not opened while Importing".
std::string NotOpenedText(TakingWindow taker, const std::string& status);

// Marks a polling tick under way for its length, whatever way it leaves.
class PollingTickScope {
public:
    explicit PollingTickScope(Program& program);
    ~PollingTickScope();
    PollingTickScope(const PollingTickScope&) = delete;
    PollingTickScope& operator=(const PollingTickScope&) = delete;

private:
    HandOverState& handOver_;
};
// Once a polling tick has returned: the take-over asked for meanwhile, if any.
void TakeOverAfterTick(Program& program);

// The switch-on of tmrImportFiles at the end of a pass or an import routine: while another
// window holds the main window's place the polling stays off.
void ResumePolling(Program& program);
// Whether another window holds the main window's place; the disconnect blinker waits for the
// hand-back then, which starts it again under "Disconnect".
bool MainWindowTakenOver(const Program& program);
// A hand-back: the other window gives the screen back and the polling goes on.
void HandBackPolling(Program& program);
// Whether the Toolbox is on the screen (or holds the main window's place): the import's author
// look-ups then leave its author row where the user has it.
bool ToolboxShown(const Program& program);

// The menu "Exit": the polling rests while the question is open.
void MenuExit(Program& program);
// Any request to close the main window: always cancelled; asks the exit question unless busy
// or the companion product is installed. The polling goes on behind the question.
void MainWindowCloseRequest(Program& program, int& cancel);
// The question itself: Yes ends the program, anything else resumes polling.
void ExitQuestion(Program& program);

}  // namespace vb::frame
