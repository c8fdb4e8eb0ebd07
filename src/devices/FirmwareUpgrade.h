#pragma once
// The firmware upgrade of a Grundig recorder: the two firmware files of the installation
// copied into the recorder's "System" folder, after a question naming their version.
#include <string>
#include <string_view>

#include "frame/Program.h"

namespace vb::devices {

// The Click of cmdUpgrade.
void PlaceFirmwareUpgrade(frame::Program& program);

// The first field of a revision file's text: up to the first comma or the end of the first
// line, leading blanks dropped; a field in double quotes is taken without them, commas and all.
std::string FirstField(std::string_view text);

}  // namespace vb::devices
