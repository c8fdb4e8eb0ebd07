#pragma once
// The recorder ID of Olympus, Philips, Sanyo and RCA recorders: the name of a "*.usr" file in
// the make's ID folder on the recorder, read into the make's box on the Toolbox and written
// from it (a copy of the make's installed template under the new name), or cleared.
#include "frame/Program.h"

namespace vb::devices {

enum class RecorderMake { RCA, Olympus, Philips, Sanyo };

// The Click of the make's Read button.
void ReadRecorderId(frame::Program& program, RecorderMake make);
// The Click of the make's Write button.
void WriteRecorderId(frame::Program& program, RecorderMake make);

// Gives each make's ID box its typing filter and each Read and Write button its handler.
void WireRecorderIdTabs(frame::Program& program);

}  // namespace vb::devices
