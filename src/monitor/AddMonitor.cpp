#include "monitor/AddMonitor.h"

#include "monitor/ActivityMonitorWindow.h"

namespace vb::monitor {

void AddMonitor(frame::Program& program) { program.app.addForm<ActivityMonitorWindow>(program); }

}  // namespace vb::monitor
