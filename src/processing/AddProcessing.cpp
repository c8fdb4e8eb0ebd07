#include "processing/AddProcessing.h"

#include "processing/Housekeeping.h"

namespace vb::processing {

void AddProcessing(frame::Program& program) {
    frame::Program* p = &program;
    program.ops.PurgeExpiredBackups = [p] { PurgeExpiredBackups(*p); };
    program.ops.SweepFailedPendingDictations = [p] { SweepFailedPendingDictations(*p); };
}

}  // namespace vb::processing
