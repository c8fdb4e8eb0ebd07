#pragma once
// The demographics panel frameQuery of the main window: the user confirms or changes the
// author, work number, exc/asg, subject, priority and destination of a dictation before the
// processing pass queues it, and sends it (Send) or every further queried dictation of the
// pass with the same values (Send All).
#include "frame/Program.h"

namespace vb::processing {

// Adds the panel's controls into frmMain's frameQuery and wires their handlers; their design
// settings are made as the window loads. Does nothing while there is no such window.
void AddQueryPanel(frame::Program& program);

// Shows the panel for the current dictation, waits (one-second pauses, as long as it takes)
// for Send or Send All, and reads the panel back into the demographic set. In Send All mode it
// shows "Sending" and the dictation number and does not wait.
void QueryDemographics(frame::Program& program);

}  // namespace vb::processing
