#pragma once
// The main window's load: the start-up work, in its fixed order.
#include "frame/Program.h"

namespace vb::frame {

inline constexpr const char* DisconnectRecorderTitle = "Voxbridge - Disconnect Recorder";
inline constexpr const char* DisconnectRecorderText = "Please disconnect the Recorder and then restart the Voxbridge.";

void RunMainWindowLoad(Program& program);

}  // namespace vb::frame
