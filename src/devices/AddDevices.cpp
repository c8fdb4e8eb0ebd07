#include "devices/AddDevices.h"

#include "devices/DeviceSetup.h"
#include "devices/FirmwareUpgrade.h"
#include "devices/RecorderIdFiles.h"

namespace vb::devices {

void AddDevices(frame::Program& program) {
    // Wiring handlers touches no control, so the Toolbox still loads at its first real touch.
    if (!program.hasForm(toolbox::ConfigurationWindow::Name)) return;
    WireRecorderIdTabs(program);
    setupWindow(program).grundigData.cmdUpgrade.onClick = [&program] { PlaceFirmwareUpgrade(program); };
}

}  // namespace vb::devices
