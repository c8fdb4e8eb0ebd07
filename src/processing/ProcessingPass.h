#pragma once
// ProcessPendingDictations: one paced pass over the pending-processing folder. Each file gets
// its demographic set (with the demographics panel where its author asks for it), its output
// name, and is converted, queued for transport and backed up; the main window shows the
// progress and ends back on "Idle" with the recorder polling on again.
#include "frame/Program.h"
#include "platform/audio/DssConverter.h"

namespace vb::processing {

// Files counted in one pass before it stops; the rest wait for the next pass.
inline constexpr int kPassFileLimit = 1000;
// While backups are kept, a first file smaller than this is set aside unprocessed.
inline constexpr double kSmallFileBytes = 2000;

// Returns at once, changing nothing, when called while a pass runs (from one of its pauses).
// A file that stays pending for a reason only other settings mend is passed over at once,
// uncounted, with no "Processing" and no pause, and left alone by later passes while it is
// unchanged, until ForgetSkippedDictations.
void ProcessPendingDictations(frame::Program& program, audio::DssConverter& converter);

// The settings may have changed (a settings load): every pending file is looked at afresh.
void ForgetSkippedDictations(frame::Program& program);

}  // namespace vb::processing
