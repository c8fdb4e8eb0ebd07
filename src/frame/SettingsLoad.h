#pragma once
// InitializeSettingsAndFolders: makes the working folders, loads the settings row into the
// program-wide state, stores clear FTP passwords protected, resets polling and transport, sweeps
// and processes what waits, frees failed transports for a new try and fills the FTP server
// list. It runs at start-up and at every close of the Toolbox.
#include "frame/Program.h"

namespace vb::frame {

void InitializeSettingsAndFolders(Program& program);

}  // namespace vb::frame
