#pragma once
// The two housekeeping routines of the backup folders and the pending-processing folder.
// Both do nothing while BackupPath is empty (no backups are made then), never stop at a file
// they cannot handle, and report nothing.
#include <string>

#include "frame/Program.h"

namespace vb::processing {

// Files a folder the purge looks at per run; the rest wait for the next start.
inline constexpr std::size_t kPurgeFilesPerFolder = 1000;
// Pending files the sweep compares per run.
inline constexpr std::size_t kSweepPendingNames = 99;

// Deletes backed-up dictations older than DeleteDays days, dated by the stamp in their names
// (the backup root, then OriginalFiles, DssConversionErrorFiles and ZeroLengthErrorFiles).
// A name that carries no date, or a file that cannot be deleted, is passed over. DeleteDays
// not above 0 keeps everything.
void PurgeExpiredBackups(frame::Program& program);

// Copies the pending dictation `name` into `folder`, where that copy will be
// its only one: under its own name, or, where another file holds that name, under the name the
// next seconds' import stamps give it (a name with no stamp: " (2)", " (3)" ... before the
// extension). A file met on the way with the same bytes is the copy of an earlier attempt,
// taken as made. Nothing there is ever replaced. False when no copy could be made.
bool SetAsidePendingDictation(frame::Program& program, const std::string& name, const std::string& folder);

// Deletes each pending dictation whose failed conversion is kept in DssConversionErrorFiles
// under the same name (exact case) with the same bytes, so it is not converted again. A
// pending file that differs from its namesake, or cannot be deleted, stays.
void SweepFailedPendingDictations(frame::Program& program);

// What a crash can leave in the working and backup folders: the hidden temporaries of copies
// that never reached their rename, the converter's work files among them, and in the FTP
// staging folders the write tests' files and the FTP engine's notes whose staged file is gone.
// They go; nothing else is touched, so no dictation is ever taken for a leftover of ours.
void RemoveCrashLeftovers(frame::Program& program);

}  // namespace vb::processing
