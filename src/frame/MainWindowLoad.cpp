/*
 * Runs the start-up work once the main window loads: it places the window, refuses to go on with a
 * recorder connected, brings in an older database, prepares settings and folders, and then starts
 * the timers. The steps share ProgramState, so their order matters. An escaping standard exception
 * goes to EndStartUp.
 */
#include "frame/MainWindowLoad.h"

#include <exception>

#include "frame/MainWindow.h"
#include "frame/SettingsLoad.h"
#include "frame/Skins.h"
#include "frame/StartUpFailure.h"
#include "platform/text/BasicText.h"

namespace vb::frame {

namespace {
void startUpWork(Program& program, MainWindow& w) {
    ProgramState& s = program.state;
    ui::Application& app = program.app;

    w.move({(app.screenWidthTwips() - MainWindow::DesignWidth) / 2,
            (app.screenHeightTwips() - MainWindow::DesignHeight) / 2, MainWindow::DesignWidth,
            MainWindow::DesignHeight});
    // Cut after centring, so the top edge stays where the full height put it: on a screen 16200
    // twips high, (16200 - 6780) / 2 = 4710.
    w.setHeight(MainWindow::StatusPanelHeight);
    w.frameFtp.move({0, 0, w.frameFtp.width(), w.frameFtp.height()});

    // Cleared first so that a brand found below can come only from this detection.
    s.RecorderBrand.clear();
    Operations::run(program.ops.DetectRecorderDrive);
    if (!s.RecorderBrand.empty()) {
        s.MsgBoxAnswer = app.dialogs().msgBox(DisconnectRecorderText, ui::Buttons::OK, ui::Icon::Information,
                                              DisconnectRecorderTitle);
        app.endProgram();
    }

    s.Processing.SkipConversion = program.commandLine == "0";
    Operations::run(program.ops.ImportOldDatabase);
    Operations::run(program.ops.DetectRecorderDrive);
    s.Import.DriveScanTick = 1;
    InitializeSettingsAndFolders(program);
    w.setWindowState(ui::WindowState::Minimized);
    if (text::Val(s.Processing.DeleteDays) > 0) Operations::run(program.ops.PurgeExpiredBackups);
    ListSkins(program);
    // Enabled last, so no polling or FTP dispatch starts before settings and folders are ready.
    w.tmrImportFiles.setEnabled(true);
    w.tmrFtpTransport.setEnabled(true);
}
}  // namespace

// The steps handle their own expected failures; anything else ends the start-up with a report.
void RunMainWindowLoad(Program& program) {
    MainWindow& w = mainWindow(program);
    try {
        startUpWork(program, w);
    } catch (const std::exception& e) {
        EndStartUp(program, e.what());
    }
}

}  // namespace vb::frame
