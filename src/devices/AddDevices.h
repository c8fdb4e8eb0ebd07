#pragma once
// The recorder setup subsystem's entry: gives the recorder setup controls of the Toolbox their
// handlers.
#include "frame/Program.h"

namespace vb::devices {

void AddDevices(frame::Program& program);

}  // namespace vb::devices
