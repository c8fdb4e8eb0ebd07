#pragma once
// The five recorder slots the polling loop serves in turn.
#include <string>

#include "frame/Program.h"

namespace vb::import {

// Slot 1: a recorder that keeps its dictations in the folder dss of its drive.
void PollRoamlineRecorder(frame::Program& program);
// Its copy routine: every dictation of the dss folder into the pending-processing folder, then
// the clear-delay countdown and the wait for the unplug.
void ImportRoamlineDictations(frame::Program& program);
// The pending name of a recorder file, stamped now (DateStamp, TimeStamp and their parts kept).
// A name already waiting in the pending-processing folder is never replaced: the import waits
// one more second and takes a new stamp.
std::string TakeFreePendingName(frame::Program& program, const std::string& recorderFileName);

// Slots 2 to 5, built with their own import routines; until then a turn of theirs does nothing.
void PollImportPaths(frame::Program& program);      // 2: the import folders A to E
void PollSanyoRecorder(frame::Program& program);    // 3: Sanyo recorders
void PollPhilipsRecorder(frame::Program& program);  // 4: Philips recorders
void PollRcaRecorder(frame::Program& program);      // 5: the folders A to D of an RCA recorder

}  // namespace vb::import
