#pragma once
// What the import-folder, RCA, Philips and Sanyo slots share once a file is to be taken: its
// stamped pending name that never lands on a waiting dictation, and the copy that leaves the
// source in place unless a complete, verified copy is in the target folder.
#include <string>

#include "frame/Program.h"
#include "import/PendingNames.h"

namespace vb::import {

// Stamps DateStamp, TimeStamp and their six parts with the clock's time now; returns that time.
LocalTime TakeImportStamp(frame::Program& program);

// The pending name of `source`, stamped now. A name already waiting in the pending-processing
// folder is never replaced: the import waits one more second and takes a new stamp.
std::string TakeFreePendingName(frame::Program& program, const PendingNameSource& source);

// Long names a folder can hold no longer than this.
inline constexpr std::size_t LongestFileName = 255;

enum class CopyOutcome {
    Copied,         // the copy is in place, verified; the source may go
    Failed,         // the copy could not be made; nothing of it is left
    SourceChanged,  // the source was written to while it was copied; the copy was dropped
};

// Copies a dictation into `target` (never over an existing file), with a backup copy first to
// `backup` when that is not empty (a backup may replace, and its failure is passed over). The
// copy counts only when the source's length and modification time are the same afterwards as
// before; otherwise it is removed again. A failed or dropped copy also takes its backup away,
// so retries do not pile up originals. A missing target folder is made again first.
CopyOutcome CopyDictation(frame::Program& program, const std::string& source, const std::string& target,
                          const std::string& backup);

// The backup path of a pending name, empty while backups are off.
std::string OriginalFilePath(const frame::Program& program, const std::string& pendingName);

// Re-lists the pending-processing folder in the main window's hidden list.
void RelistPendingProcessing(frame::Program& program);

}  // namespace vb::import
