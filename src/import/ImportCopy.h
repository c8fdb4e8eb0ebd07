#pragma once
// What the import-folder, RCA, Philips and Sanyo slots share once a file is to be taken: its
// stamped pending name that never lands on a waiting dictation, and where its copies go.
#include <string>

#include "frame/Program.h"
#include "import/PendingNames.h"
#include "import/TakeDictation.h"

namespace vb::import {

// Stamps DateStamp, TimeStamp and their six parts with the clock's time now; returns that time.
LocalTime TakeImportStamp(frame::Program& program);

// The pending name of `source`, stamped now. A name already waiting in the pending-processing
// folder is never replaced, nor does a name join a waiting one of the same stem under another
// extension: the import waits one more second and takes a new stamp. Empty when
// the name would be too long for a file name: that file stays where it is. A missing
// pending-processing folder is made again first.
std::string TakeFreePendingName(frame::Program& program, const PendingNameSource& source);

// The backup path of a pending name (its folder made again when missing); empty while backups
// are off.
std::string OriginalFilePath(frame::Program& program, const std::string& pendingName);

// The copy of `source` into the pending-processing folder under `pendingName`, with its backup
// (see OriginalFilePath).
DictationCopy PendingCopy(frame::Program& program, const std::string& source, const std::string& pendingName);

// Re-lists the pending-processing folder in the main window's hidden list.
void RelistPendingProcessing(frame::Program& program);

}  // namespace vb::import
