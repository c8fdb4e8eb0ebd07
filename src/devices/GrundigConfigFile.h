#pragma once
// The configuration file "GHConf.ini" in the System folder of a Grundig recorder, read into the
// Grundig Data tab's editor and written back from it, key by key; every other line of the
// recorder's file stays as the recorder wrote it.
#include <string>

#include "frame/Program.h"

namespace vb::devices {

// The Click of the tab's Read button.
void ReadGrundigConfiguration(frame::Program& program);
// The Click of the tab's Write button.
void WriteGrundigConfiguration(frame::Program& program);

// The version label's caption from the recorder's VERSION value: "Ver " and its characters
// 11 and 12, 13, "." and 14, as far as the value reaches.
std::string GrundigVersionCaption(const std::string& version);
// How many characters of AUTHORLIST NAME1 are the ID, from the n characters read: the file
// holds the ID twice with a comma between.
long RecorderIdLength(int copied);

}  // namespace vb::devices
