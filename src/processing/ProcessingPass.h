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
void ProcessPendingDictations(frame::Program& program, audio::DssConverter& converter);

}  // namespace vb::processing
