#pragma once
// MainWindowHandOver, opening side, and the exit rules of the main window. ProgramStatus is the
// lock: a gate that fails does nothing at all.
#include "frame/Program.h"

namespace vb::frame {

inline constexpr const char* ExitTitle = "Voxbridge - Exit";
inline constexpr const char* ExitQuestionText = "Are you sure you want to exit the Voxbridge?";
inline constexpr const char* PendingDictationsText = "There are dictations pending processing and transport.";
inline constexpr const char* CompanionProductMarker = "c:\\Plinthor\\License\\License.rtf";

// The Toolbox button, the About menu and the Activity Monitor menu.
void ToolboxTakeOver(Program& program);
void AboutTakeOver(Program& program);
void ActivityMonitorTakeOver(Program& program);

// The menu "Exit": the polling rests while the question is open.
void MenuExit(Program& program);
// Any request to close the main window: always cancelled; asks the exit question unless busy
// or the companion product is installed. The polling goes on behind the question.
void MainWindowCloseRequest(Program& program, int& cancel);
// The question itself: Yes ends the program, anything else resumes polling.
void ExitQuestion(Program& program);

}  // namespace vb::frame
