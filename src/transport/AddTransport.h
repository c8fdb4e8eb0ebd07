#pragma once
// The transport subsystem's entry: fills in its operations for the rest of the program.
#include "frame/Program.h"
#include "transport/TransportPass.h"

namespace vb::transport {

// Fills ops.TransportPendingDictations with one pass object for the whole run, so its
// pass-running flag holds across every caller.
void AddTransport(frame::Program& program, TransportHooks hooks = {});

}  // namespace vb::transport
