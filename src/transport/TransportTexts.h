#pragma once
// The texts the transport pass shows on the main window and the Activity Monitor.
#include "frame/ProgramState.h"

namespace vb::transport::texts {

inline constexpr const char* NetworkFault = "Network Fault";
inline constexpr const char* NetworkFaultTip = "A network fault has kept one or more files from transporting";
inline constexpr const char* Transporting = "Transporting ";
// The start of a pass has no blank after the dots; each name after it has one.
inline constexpr const char* PleaseWaitFirst = " ...Please Wait!";
inline constexpr const char* PleaseWaitEach = " ... Please Wait!";
// The one line of the write test's file, quotes and line end included.
inline constexpr const char* PathTestLine = "\"This file was sent by the Voxbridge to verify this path.\"\r\n";
inline constexpr const char* PathTestName = frame::folders::PathTestName;

}  // namespace vb::transport::texts
