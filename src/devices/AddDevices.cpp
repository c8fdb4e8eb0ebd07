#include "devices/AddDevices.h"

#include "devices/DeviceSetup.h"
#include "devices/FirmwareUpgrade.h"
#include "devices/GrundigConfigFile.h"
#include "devices/GrundigEditor.h"
#include "devices/GrundigStore.h"
#include "devices/RecorderIdFiles.h"

namespace vb::devices {

void AddDevices(frame::Program& program) {
    // Wiring handlers touches no control, so the Toolbox still loads at its first real touch.
    if (!program.app.find<toolbox::ConfigurationWindow>()) return;
    WireRecorderIdTabs(program);
    WireGrundigEditor(program);
    // A window loaded before its handlers were wired has its lists' first selection without
    // the enabling that goes with it.
    if (setupWindow(program).loaded())
        for (auto kind : {GrundigListKind::Priority, GrundigListKind::Worktype, GrundigListKind::Secretary})
            ApplyListMode(program, kind);
    WireGrundigStore(program);
    auto& tab = setupWindow(program).grundigData;
    tab.Read.onClick = [&program] { ReadGrundigConfiguration(program); };
    tab.Write.onClick = [&program] { WriteGrundigConfiguration(program); };
    tab.cmdUpgrade.onClick = [&program] { PlaceFirmwareUpgrade(program); };
}

}  // namespace vb::devices
