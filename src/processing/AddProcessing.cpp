/*
 * Adds the query panel and stores the processing operations in the program as callbacks, each
 * holding a plain pointer to it, so the Program must stay at its address while they can run.
 */
#include "processing/AddProcessing.h"

#include <memory>

#include "platform/audio/DssConverter.h"
#include "processing/Housekeeping.h"
#include "processing/ProcessingPass.h"
#include "processing/QueryPanel.h"

namespace vb::processing {

void AddProcessing(frame::Program& program) {
    frame::Program* p = &program;
    AddQueryPanel(program);
    // Captured by the operation below, which keeps the converter alive after this function
    // returns.
    auto converter = std::make_shared<audio::FfmpegDssConverter>();
    program.ops.ProcessPendingDictations = [p, converter] { ProcessPendingDictations(*p, *converter); };
    program.ops.ForgetSkippedDictations = [p] { ForgetSkippedDictations(*p); };
    program.ops.PurgeExpiredBackups = [p] { PurgeExpiredBackups(*p); };
    program.ops.SweepFailedPendingDictations = [p] { SweepFailedPendingDictations(*p); };
    program.ops.RemoveCrashLeftovers = [p] { RemoveCrashLeftovers(*p); };
}

}  // namespace vb::processing
