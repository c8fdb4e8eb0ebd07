#pragma once
// A start-up that cannot go on: a clear message, then the program ends before anything is written.
#include <exception>
#include <string>

#include "frame/Program.h"

namespace vb::frame {

inline constexpr const char* StartUpFailureTitle = "Voxbridge - Start-up";

// "The Voxbridge cannot start: " and the cause.
std::string StartUpFailureText(const std::string& reason);

// The cause of a start that stops at the settings database's open or check: the database's
// own message (which names the file and what is wrong with it), else what failed before it
// could be opened.
std::string SettingsStartUpReason(const std::exception& failure);

[[noreturn]] void EndStartUp(Program& program, const std::string& reason);

}  // namespace vb::frame
