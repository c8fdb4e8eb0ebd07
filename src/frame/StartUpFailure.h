#pragma once
// A start-up that cannot go on: a clear message, then the program ends before anything is written.
#include <string>

#include "frame/Program.h"

namespace vb::frame {

inline constexpr const char* StartUpFailureTitle = "Voxbridge - Start-up";

// "The Voxbridge cannot start: " and the cause.
std::string StartUpFailureText(const std::string& reason);

[[noreturn]] void EndStartUp(Program& program, const std::string& reason);

}  // namespace vb::frame
