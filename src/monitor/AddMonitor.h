#pragma once
// The Activity Monitor subsystem's entry: registers its window with the program.
#include "frame/Program.h"

namespace vb::monitor {

void AddMonitor(frame::Program& program);

}  // namespace vb::monitor
