#pragma once
// The import polling loop (tick of tmrImportFiles) and the "Disconnect" blinker (tick of
// tmrDisconnect).
#include "frame/Program.h"

namespace vb::import {

// One polling tick: the drive scan on every second tick, then the recorder slot whose turn it
// is. A tick that comes due while an earlier one is still running (inside one of its pauses)
// returns at once and changes nothing.
class ImportPollingLoop {
public:
    explicit ImportPollingLoop(frame::Program& program) : program_(program) {}
    void tick();
    bool running() const { return running_; }

private:
    frame::Program& program_;
    bool running_ = false;
};

// Runs the handler of the slot that `slot` (1 to 5) names; any other value serves nothing.
void ServeRecorderSlot(frame::Program& program, int slot);

// One blinker tick: hides or shows the status caption and its shape, beeping on a showing
// while the beep budget lasts, and stops itself once the status no longer reads "Disconnect".
void DisconnectBlinkerTick(frame::Program& program);
// Starts the blinker.
void StartDisconnectBlinker(frame::Program& program);

}  // namespace vb::import
