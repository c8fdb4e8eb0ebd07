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
// one more second and takes a new stamp. Empty when the name would be too long for a file name:
// that file stays where it is. A missing pending-processing folder is made again first.
std::string TakeFreePendingName(frame::Program& program, const std::string& recorderFileName);

// Slot 2: the import folders A to E, the DSS and WMA dictations of each imported in turn, then the
// disconnect step while an Olympus recorder's DSS_FLDA folder is there, and the two passes.
void PollImportPaths(frame::Program& program);
// The DSS and WMA dictations of the import folder CurrentImportPath.
void ImportOlympusPathDictations(frame::Program& program);

// Slot 3: Sanyo recordings off the recorder into the buffer folder, then from there on.
void PollSanyoRecorder(frame::Program& program);
// Every recording waiting in the buffer folder into the pending-processing folder, then the
// clear-delay countdown and the wait for the unplug; `leftText` says what stays on the recorder
// (see ClearDelayCountdown).
void ImportSanyoBufferDictations(frame::Program& program, const std::string& leftText = {});

// Slot 4: Philips recorders, one dictation of the drive root per run.
void PollPhilipsRecorder(frame::Program& program);
void ImportPhilipsDictation(frame::Program& program);

// Slot 5: the folders A to D of an RCA recorder on the drive of import folder A, the VOC, WMA and
// WAV recordings of each imported in turn.
void PollRcaRecorder(frame::Program& program);

}  // namespace vb::import
