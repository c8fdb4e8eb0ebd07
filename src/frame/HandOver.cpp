#include "frame/HandOver.h"

#include <string>
#include <utility>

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

namespace {
ui::Form* takingWindow(Program& program, TakingWindow taker) {
    switch (taker) {
        case TakingWindow::Toolbox: return fromToolbox::authorsWindow(program);
        case TakingWindow::About: return program.app.find<AboutWindow>();
        case TakingWindow::ActivityMonitor: return fromMonitor::window(program);
        case TakingWindow::None: break;
    }
    return nullptr;
}

// Steps 3 on: the polling stops, the main window hides, the other window shows.
void takeOver(Program& program, TakingWindow taker) {
    MainWindow& w = mainWindow(program);
    stopPolling(program);
    if (taker == TakingWindow::Toolbox) {
        for (ui::Control* c :
             std::initializer_list<ui::Control*>{&w.mnuAbout, &w.cmdToolbox, &w.mnuFile, &w.mnuActivity})
            c->setEnabled(true);
        w.frameMessage.setVisible(true);
    }
    w.hide();
    program.state.HandOver.Holder = taker;
    showWindow(takingWindow(program, taker));
}

// The gate of a take-over, asked again when a waiting one's tick has returned.
bool gateHolds(Program& program, TakingWindow taker) {
    if (taker == TakingWindow::ActivityMonitor) return ProgramStatus(program) == status::Idle;
    return !busy(program);
}

const char* windowName(TakingWindow taker) {
    switch (taker) {
        case TakingWindow::Toolbox: return "Toolbox";
        case TakingWindow::About: return "About";
        case TakingWindow::ActivityMonitor: return "Activity Monitor";
        case TakingWindow::None: break;
    }
    return "";
}

void showNotOpened(Program& program, TakingWindow taker) {
    ui::Label& note = mainWindow(program).lblNotOpened;
    note.setCaption(NotOpenedText(taker, ProgramStatus(program)));
    note.setVisible(true);
}

void clearNotOpened(Program& program) {
    ui::Label& note = mainWindow(program).lblNotOpened;
    note.setVisible(false);
    note.setCaption("");
}

// At once, or once the polling tick under way has returned; the first window asked for wins.
void takeOverWhenFree(Program& program, TakingWindow taker) {
    HandOverState& h = program.state.HandOver;
    clearNotOpened(program);
    if (!h.PollingTickUnderWay) return takeOver(program, taker);
    if (h.Waiting == TakingWindow::None) h.Waiting = taker;
}
}  // namespace

void ToolboxTakeOver(Program& program) {
    mainWindow(program).txtSpare.setFocus();
    if (busy(program)) return;
    takeOverWhenFree(program, TakingWindow::Toolbox);
}

void AboutTakeOver(Program& program) {
    if (busy(program)) return;
    HandOverState& h = program.state.HandOver;
    // The screen is About's now: a window still waiting for the tick is not shown after it.
    h.Waiting = TakingWindow::None;
    clearNotOpened(program);
    takeOver(program, TakingWindow::About);
}

void ActivityMonitorTakeOver(Program& program) {
    if (ProgramStatus(program) != status::Idle) return;
    takeOverWhenFree(program, TakingWindow::ActivityMonitor);
}

std::string NotOpenedText(TakingWindow taker, const std::string& status) {
    return std::string(windowName(taker)) + " not opened while " + status;
}

void ProgramStatusTurned(Program& program, const std::string& now) {
    HandOverState& h = program.state.HandOver;
    if (now == status::Idle) return clearNotOpened(program);
    const TakingWindow dropped = std::exchange(h.Waiting, TakingWindow::None);
    if (dropped != TakingWindow::None) showNotOpened(program, dropped);
}

PollingTickScope::PollingTickScope(Program& program) : handOver_(program.state.HandOver) {
    handOver_.PollingTickUnderWay = true;
}
PollingTickScope::~PollingTickScope() { handOver_.PollingTickUnderWay = false; }

void TakeOverAfterTick(Program& program) {
    HandOverState& h = program.state.HandOver;
    const TakingWindow taker = std::exchange(h.Waiting, TakingWindow::None);
    if (taker == TakingWindow::None || program.app.ended()) return;
    // The status stayed "Idle" (any other drops the request as it is set); the gate is asked
    // once more all the same, so no window opens in a state it refuses.
    if (h.Holder != TakingWindow::None) return;
    if (!gateHolds(program, taker)) return showNotOpened(program, taker);
    takeOver(program, taker);
}

void ResumePolling(Program& program) {
    if (program.state.HandOver.Holder == TakingWindow::None) mainWindow(program).tmrImportFiles.setEnabled(true);
}

bool MainWindowTakenOver(const Program& program) { return program.state.HandOver.Holder != TakingWindow::None; }

void HandBackPolling(Program& program) {
    program.state.HandOver.Holder = TakingWindow::None;
    mainWindow(program).tmrImportFiles.setEnabled(true);
}

bool ToolboxShown(const Program& program) {
    if (program.state.HandOver.Holder == TakingWindow::Toolbox) return true;
    const ui::Form* toolbox = fromToolbox::authorsWindow(program);
    return toolbox && toolbox->isShown();
}

void ExitQuestion(Program& program) {
    MainWindow& w = mainWindow(program);
    bool pending = holdsDictation(program, folders::PendingProcessingFolder) ||
                   holdsDictation(program, folders::PendingTransportFolder);
    std::string text = pending ? std::string(PendingDictationsText) + "\n\n\r" + ExitQuestionText : ExitQuestionText;
    program.state.MsgBoxAnswer = program.app.dialogs().msgBox(text, ui::Buttons::YesNo, ui::Icon::Question, ExitTitle);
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
