#pragma once
// The folder browser of either Toolbox window: a drive change points the folder tree at the
// chosen drive, or hides and disables it with a warning when the drive cannot be read.
#include "frame/Program.h"
#include "toolbox/ToolboxChrome.h"

namespace vb::toolbox {

void BrowserDriveChanged(frame::Program& program, FolderBrowser& browser);

// Re-reads the drives without taking the reselection for a drive change of the user.
void RefreshDriveList(FolderBrowser& browser);

// Wires the drive change of the browser's drive list.
void WireFolderBrowser(frame::Program& program, FolderBrowser& browser);

}  // namespace vb::toolbox
