#pragma once
// The Toolbox subsystem's entry: registers its two windows with the program and fills in the
// operations it owns.
#include "frame/Program.h"

namespace vb::toolbox {

void AddToolbox(frame::Program& program);

}  // namespace vb::toolbox
