#pragma once
// What the import knew of a dictation it took while an RCA recorder was plugged in, kept beside
// the pending file until the dictation leaves the pending-processing folder: processing names
// such a dictation by its RCA name, with its own extension and its folder's letter, whatever
// recorder is plugged in by then (none after a crash or a pull, another make, or the RCA
// recorder again), as it would have straight after the import.
//
// The note is the hidden file "." + stem + ".vbrca" (see PendingStem) holding the pending
// name the dictation was imported under, folder suffix and all ("TOMS0007121526100005_1.WAV").
// Hidden, it is never listed as a dictation. It is written before the pending copy, so that
// no such dictation ever waits without it; a note whose dictation is gone names nothing.
#include <optional>
#include <string>
#include <string_view>

#include "frame/Program.h"

namespace vb::import {

inline constexpr std::string_view RcaNoteSuffix = ".vbrca";

std::string RcaNoteName(std::string_view pendingName);
bool IsRcaNoteName(std::string_view name);

// False when the note could not be written.
bool WriteRcaNote(frame::Program& program, const std::string& pendingName);
// The name the dictation waiting as `pendingName` (as imported, or since without its folder
// suffix) was imported under, when its note is there: it was taken with an RCA recorder in.
std::optional<std::string> RcaImportedName(frame::Program& program, const std::string& pendingName);
void RemoveRcaNote(frame::Program& program, const std::string& pendingName);

// Removes the notes in the pending-processing folder whose dictation is no longer there (a
// run that ended between the two deletions, or between the note and the pending copy).
void RemoveStrayRcaNotes(frame::Program& program);

}  // namespace vb::import
