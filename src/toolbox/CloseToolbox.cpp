#include "toolbox/CloseToolbox.h"

#include "frame/HandOver.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "frame/SettingsFailure.h"
#include "platform/text/BasicText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Timer.h"
#include "toolbox/ToolboxMessages.h"
#include "toolbox/ToolboxTab.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::toolbox {

namespace {
constexpr ui::Millis KeystrokePause = 250;
}  // namespace

bool CheckCurrentAuthorRow(ConfigurationWindow& w) {
    frame::Program& program = w.program();
    auto& a = w.authors;
    if (a.txtRoamlineID.text().empty()) return true;

    a.txtRoamlineID.setText(text::UCase(a.txtRoamlineID.text()));
    if (text::Len(a.txtRoamlineID.text()) < 4) {
        Warn(program, messages::RecorderIdLength);
        return false;
    }
    if (a.txtAuthorID.text().empty()) {
        Warn(program, messages::EnterAuthorId);
        a.txtName.setFocus();
        a.txtAuthorID.setFocus();
        return false;
    }
    if (a.txtName.text().empty()) {
        Warn(program, messages::EnterLastName);
        a.txtDept.setFocus();
        a.txtName.setFocus();
        return false;
    }
    return true;
}

void CloseToolbox(frame::Program& program, bool fromSettingsWindow) {
    ConfigurationWindow& w = toolboxWindow(program);
    ConfigurationWindowB& b = settingsWindow(program);
    if (!fromSettingsWindow && !CheckCurrentAuthorRow(w)) return;
    // From here on every step may fail on its own; the windows are always handed back. A write
    // the settings database refuses is said once, before the settings load; what the user typed
    // stays in its box, shown at the next opening and stored by the next store that goes through.
    frame::SettingsFailures failures(program);
    if (fromSettingsWindow && b.SaveFtpConfigSettings) ignoringFailure([&] { failures.step(b.SaveFtpConfigSettings); });
    ignoringFailure([&] { failures.step([&] { w.authors.dataAuthors.close(); }); });
    ignoringFailure([&] { failures.step([&] { w.dataGeneralSettings.close(); }); });
    // The Settings tab's row is kept open for the whole run; only the fields edited on it are
    // written, so the drive scan's own writes to that row stay as they are.
    ignoringFailure([&] { failures.step([&] { b.dataGeneralSettings.flushEdits(); }); });
    ignoringFailure([&] { failures.report(); });
    // Whatever the passes met before the user had the settings in hand is said anew if it stands.
    frame::ForgetSettingsFailures(program);
    ignoringFailure([&] { frame::Operations::run(program.ops.InitializeSettingsAndFolders); });
    program.state.TransportTick = 0;
    program.state.DriveTypeCheckPending = true;
    ignoringFailure([&] { frame::StopDisconnectBlinker(program); });
    ignoringFailure([&] { frame::mainWindow(program).lblSending.setVisible(true); });
    ignoringFailure([&] { frame::mainWindow(program).shapeSending.setVisible(true); });
    ignoringFailure([&] { frame::HandBackPolling(program); });

    // The next opening shows the Authors tab; from the Settings tab this hands over to
    // frmConfiguration first, whose activation runs.
    ignoringFailure([&] {
        if (fromSettingsWindow) b.chrome.tabConfiguration.setSelectedIndex(TabAuthors);
        else w.chrome.tabConfiguration.setSelectedIndex(TabAuthors);
    });
    ignoringFailure([&] {
        program.state.WaitStart = static_cast<double>(program.app.now());
        program.app.pause(KeystrokePause);
    });

    ignoringFailure([&] { w.hide(); });
    ignoringFailure([&] { b.hide(); });
    ignoringFailure([&] { frame::mainWindow(program).show(); });
}

}  // namespace vb::toolbox
