/*
 * Creates the monitor's window and hands the program a small adapter, through which code outside
 * the monitor reaches the window, its wait text and its fault label. The adapter holds only a
 * reference, so the window must outlive it.
 */
#include "monitor/AddMonitor.h"

#include <memory>

#include "frame/WindowsAbove.h"
#include "monitor/ActivityMonitorWindow.h"

namespace vb::monitor {

namespace {

// The monitor's status controls that the passes write (frame/WindowsAbove.h).
class MonitorStatus final : public frame::MonitorStatus {
public:
    explicit MonitorStatus(ActivityMonitorWindow& w) : w_(w) {}
    ui::Form& window() override { return w_; }
    ui::TextBox& txtPleaseWait() override { return w_.txtPleaseWait; }
    ui::Label& lblTransportFault() override { return w_.lblTransportFault; }

private:
    ActivityMonitorWindow& w_;
};

}  // namespace

void AddMonitor(frame::Program& program) {
    program.monitor = std::make_unique<MonitorStatus>(program.app.addForm<ActivityMonitorWindow>(program));
}

}  // namespace vb::monitor
