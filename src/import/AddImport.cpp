/*
 * Binds the import's operations to the program, which must outlive them as they hold it by
 * reference.
 */
#include "import/AddImport.h"

#include <memory>

#include "import/DriveScan.h"
#include "import/PollingLoop.h"

namespace vb::import {

void AddImport(frame::Program& program) {
    // Shared with the lambda, so one loop serves every tick.
    auto loop = std::make_shared<ImportPollingLoop>(program);
    program.ops.DetectRecorderDrive = [&program] { DetectRecorderDrive(program); };
    program.ops.PollRecorders = [loop] { loop->tick(); };
    program.ops.BlinkDisconnect = [&program] { DisconnectBlinkerTick(program); };
}

}  // namespace vb::import
