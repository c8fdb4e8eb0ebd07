#pragma once
// The application frame's entry: registers the splash and the main window and the frame's
// operations, and starts the program as the platform starts it.
#include "frame/Program.h"

namespace vb::frame {

// Registers frmInitSplash and frmMain, fills ops.InitializeSettingsAndFolders, and makes the
// end of the program write every data control's pending edits and let the instance lock go.
void AddFrame(Program& program);

// Shows the start-up window: its load is the start-up sequence, so this returns once the
// start-up work is done and the splash is up (or does not return when the program ends during it).
void StartProgram(Program& program);

}  // namespace vb::frame
