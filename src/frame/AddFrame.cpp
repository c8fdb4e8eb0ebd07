#include "frame/AddFrame.h"

#include <exception>

#include "frame/AboutWindow.h"
#include "frame/MainWindow.h"
#include "frame/OldDatabaseImport.h"
#include "frame/SettingsFailure.h"
#include "frame/SettingsLoad.h"
#include "frame/SplashWindow.h"
#include "frame/UpgradeWindow.h"

namespace vb::frame {

namespace {
// What the user set in bound boxes (the chosen skin, the FTP selection ...) is written even
// when the program ends at once; one data control failing does not keep the others from it.
// A control whose edits cannot be written loses them with the end, and the box says which.
void writePendingEdits(Program& program) {
    SettingsFailures failures(program);
    for (const auto& form : program.app.forms())
        for (const auto& control : form->controls())
            if (auto* data = dynamic_cast<ui::Data*>(control.get())) {
                try {
                    failures.step([data] { data->flushEdits(); });
                } catch (const std::exception&) {
                    // That control's edits are lost with the end; the others are still written.
                }
            }
    failures.report();
}
}  // namespace

void AddFrame(Program& program) {
    ui::Application& app = program.app;
    SplashWindow& splash = app.addForm<SplashWindow>(program);
    app.addForm<MainWindow>(program);
    app.addForm<AboutWindow>(program);
    app.addForm<UpgradeWindow>();
    program.ops.ImportOldDatabase = [&program] { ImportOldDatabase(program); };
    program.ops.InitializeSettingsAndFolders = [&program] { InitializeSettingsAndFolders(program); };
    app.addBeforeEndHook([&program] { writePendingEdits(program); });
    // No failure ends the program from inside one of its handlers: each is said in a box.
    app.setFailureReport([&program](const std::exception& failure) { ReportHandlerFailure(program, failure); });
    app.addBeforeEndHook([&splash] { splash.releaseInstanceLock(); });
}

void StartProgram(Program& program) { program.window<SplashWindow>().show(); }

}  // namespace vb::frame
