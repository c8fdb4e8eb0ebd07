#include "frame/HandOver.h"

#include "frame/AboutWindow.h"
#include "frame/CrossWindowControls.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"

namespace vb::frame {

namespace {
constexpr int CancelClose = 2;

bool busy(Program& program) { return status::IsBusy(ProgramStatus(program)); }

void stopPolling(Program& program) {
    mainWindow(program).tmrImportFiles.setEnabled(false);
    StopDisconnectBlinker(program);
}

// The taking window is shown when this program has it; until then only the main window's own
// steps happen.
void showWindow(ui::Form* window) {
    if (window) window->show();
}

// A pending dictation is any file of the folder that is neither hidden nor a system file.
bool holdsDictation(Program& program, const char* folder) {
    auto names = program.files.listFiles(folder, "*.*");
    return names && !names->empty();
}

bool companionProductInstalled(Program& program) {
    auto names = program.files.listFiles("c:\\Plinthor\\License", "License.rtf");
    return names && names->size() == 1 && names->front() == "License.rtf";
}
}  // namespace

void ToolboxTakeOver(Program& program) {
    MainWindow& w = mainWindow(program);
    w.txtSpare.setFocus();
    if (busy(program)) return;
    stopPolling(program);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&w.mnuAbout, &w.cmdToolbox, &w.mnuFile, &w.mnuActivity})
        c->setEnabled(true);
    w.frameMessage.setVisible(true);
    w.hide();
    showWindow(fromToolbox::authorsWindow(program));
}

void AboutTakeOver(Program& program) {
    MainWindow& w = mainWindow(program);
    if (busy(program)) return;
    stopPolling(program);
    w.hide();
    showWindow(program.app.find<AboutWindow>());
}

void ActivityMonitorTakeOver(Program& program) {
    MainWindow& w = mainWindow(program);
    if (ProgramStatus(program) != status::Idle) return;
    stopPolling(program);
    w.hide();
    showWindow(fromMonitor::window(program));
}

void ExitQuestion(Program& program) {
    MainWindow& w = mainWindow(program);
    bool pending = holdsDictation(program, folders::PendingProcessingFolder) ||
                   holdsDictation(program, folders::PendingTransportFolder);
    std::string text = pending ? std::string(PendingDictationsText) + "\n\n\r" + ExitQuestionText : ExitQuestionText;
    program.state.MsgBoxAnswer =
        program.app.dialogs().msgBox(text, ui::Buttons::YesNo, ui::Icon::Question, ExitTitle);
    if (program.state.MsgBoxAnswer == ui::Answer::Yes) program.app.endProgram();

    program.state.TransportTick = 0;
    w.tmrImportFiles.setEnabled(true);
    if (ProgramStatus(program) == status::Disconnect) w.tmrDisconnect.setEnabled(true);
}

void MenuExit(Program& program) {
    if (busy(program)) return;
    mainWindow(program).tmrImportFiles.setEnabled(false);
    ExitQuestion(program);
}

void MainWindowCloseRequest(Program& program, int& cancel) {
    cancel = CancelClose;
    if (busy(program)) return;
    if (companionProductInstalled(program)) return;
    ExitQuestion(program);
}

}  // namespace vb::frame
