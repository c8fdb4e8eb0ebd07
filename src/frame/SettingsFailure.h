#pragma once
// A settings database that fails while the program runs: a read or a write that does not go
// through is said in one box whose text names the file and what failed, and the program goes
// on. What the user typed stays in its box for the next store; what the program holds of the
// settings stays as it was.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "frame/Program.h"

namespace vb::frame {

inline constexpr const char* SettingsDatabaseTitle = "Voxbridge - Settings Database";
// A failure that left one of the program's handlers and is none of the settings database.
inline constexpr const char* ProgramFailureTitle = "Voxbridge";

// The box; `what` is the database's own message (it names the file).
void ReportSettingsFailure(Program& program, const std::string& what);

// Runs one step that reads or writes the settings database. A failure of the database is
// said in the box and ends the step: false. Any other failure passes on.
bool SettingsStep(Program& program, const std::function<void()>& step);

// A failure of the settings database met by a step that runs at every pass (the import's
// look-ups, the processing pass's reads): said in the box the first time, and afterwards, while
// the same failure stands, in the main window's status panel alone, the dictations waiting
// meanwhile. The box says it again once the step went through (PassSettingsStepWent), after a
// close of the Toolbox (ForgetSettingsFailures), or when another failure comes.
void ReportPassSettingsFailure(Program& program, PassStep step, const std::string& what);
// The step met the settings database and went through: what it said has cleared.
void PassSettingsStepWent(Program& program, PassStep step);
// Every failure said so far is said again the next time it is met.
void ForgetSettingsFailures(Program& program);

// The failures of the settings database that several steps of one operation meet, said in
// one box when the operation is done (each different message once), so that a close of the
// Toolbox on a file that cannot be written says so once however many of its writes fail.
class SettingsFailures {
public:
    explicit SettingsFailures(Program& program) : program_(program) {}
    // Runs the step; a failure of the database is kept for the box and the operation's next
    // steps go on: false. Any other failure passes on.
    bool step(const std::function<void()>& step);
    bool any() const { return !messages_.empty(); }
    // Shows the box once, when a step failed.
    void report();

private:
    Program& program_;
    std::vector<std::string> messages_;
};

// The program's word on a failure that left one of its event handlers (the control model's
// failure report): the settings database's box for a failure of that file, else a box of the
// program's with the failure's message.
void ReportHandlerFailure(Program& program, const std::exception& failure);

}  // namespace vb::frame
