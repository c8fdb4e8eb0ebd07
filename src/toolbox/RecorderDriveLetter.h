#pragma once
// The recorder drive letter of the Settings tab (txtDigitalRoamlinePath on frmConfigurationB):
// its change rule, which moves the import folders and the Sanyo recorder folders onto that
// drive, and the "--->" button that takes the letter from the browsed folder.
#include <string_view>

#include "frame/Program.h"

namespace vb::toolbox {

// A letter the program takes as a recorder drive: B or D to Z, in either case.
bool IsRecorderDriveLetter(std::string_view text);

// The box's change rule. An empty box changes nothing; any text but a recorder drive letter
// shows the warning and empties the box; a letter re-letters every "X:\" import folder box of
// frmConfiguration and the in-memory recorder folders.
void ApplyRecorderDriveLetter(frame::Program& program);

// "--->": the browsed folder's first character becomes the drive letter ("a" and "c" refused
// with the warning, the box keeping its text).
void SetDriveLetterFromBrowsedFolder(frame::Program& program);

}  // namespace vb::toolbox
