#pragma once
// The processing subsystem's entry: fills in its operations for the rest of the program.
#include "frame/Program.h"

namespace vb::processing {

void AddProcessing(frame::Program& program);

}  // namespace vb::processing
