#pragma once
// Recorder detection and import's entry: fills in its operations (the drive scan, the polling
// tick and the blinker tick). The import has no windows of its own; it works through the main
// window's and the Toolbox's controls.
#include "frame/Program.h"

namespace vb::import {

void AddImport(frame::Program& program);

}  // namespace vb::import
