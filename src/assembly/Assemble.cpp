#include "assembly/Assemble.h"

#include "frame/AddFrame.h"
#include "processing/AddProcessing.h"
#include "import/AddImport.h"
#include "monitor/AddMonitor.h"
#include "toolbox/AddToolbox.h"
#include "transport/AddTransport.h"
#include "devices/AddDevices.h"

namespace vb::assembly {

// The subsystems add their controls to each other's windows and set their design values; none
// of that loads a window, so nothing of a window's load runs before the start-up calls it. A
// subsystem that left one of its operations or its windows' controls unregistered fails here.
void AddSubsystems(frame::Program& program) {
    ui::Application::DesignTime designing(program.app);
    frame::AddFrame(program);
    toolbox::AddToolbox(program);
    devices::AddDevices(program);
    import::AddImport(program);
    processing::AddProcessing(program);
    transport::AddTransport(program);
    monitor::AddMonitor(program);
    frame::RequireAssembled(program);
}

void StartProgram(frame::Program& program) { frame::StartProgram(program); }

}  // namespace vb::assembly
