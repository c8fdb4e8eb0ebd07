#include "import/SlotFrame.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "frame/CrossWindowControls.h"
#include "frame/HandOver.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "frame/SettingsFailure.h"
#include "import/ImportCopy.h"
#include "import/ImportTexts.h"
#include "import/PollingLoop.h"
#include "platform/db/Error.h"
#include "platform/text/BasicText.h"
#include "platform/ui/Data.h"

namespace vb::import {

namespace {
// How often the waits look at the recorder; the window keeps responding in between.
constexpr ui::Millis ProbeSlice = 100;

void setStatus(frame::Program& p, const char* text) { frame::SetProgramStatus(p, text); }
void setProgress(frame::Program& p, const std::string& text) { frame::mainWindow(p).lblProgress.setCaption(text); }
void setTopMost(frame::Program& p, bool on) { frame::mainWindow(p).setTopMost(on); }
}  // namespace

void EndSlotRun(frame::Program& program) { frame::ResumePolling(program); }

void EndRunWithoutRecorder(frame::Program& program) {
    frame::MainWindow& w = frame::mainWindow(program);
    if (!w.frameQuery.visible()) w.frameMessage.setVisible(true);
    EndSlotRun(program);
}

void PauseOneSecond(frame::Program& program) {
    program.state.WaitStart = static_cast<double>(program.app.now());
    program.app.pause(1000);
}

void SoundBeep(frame::Program& program) {
    try {
        program.app.beep(800, 150);
    } catch (const std::exception&) {
        // A machine that cannot beep goes on in silence.
    }
}

bool RestoreMainWindow(frame::Program& program) {
    ui::Form& w = frame::mainWindow(program);
    if (w.windowState() != ui::WindowState::Minimized) return false;
    w.setWindowState(ui::WindowState::Normal);
    return true;
}

namespace {

// Only while DriveTypeCheckPending: false when the drive of `letter` answers and is not
// removable.
bool passDriveTypeCheck(frame::Program& program, const std::string& letter) {
    frame::ProgramState& s = program.state;
    if (!s.DriveTypeCheckPending) return true;
    if (letter.empty()) return true;
    auto type = program.files.driveType(letter[0]);
    if (!type) return true;
    s.DriveTypeCheckPending = false;
    return *type == fs::DriveType::Removable;
}

// The message that RecorderPath is empty; Cancel ends the program.
void promptRecorderDriveLetter(frame::Program& program, PromptWording wording) {
    frame::ProgramState& s = program.state;
    setTopMost(program, false);
    s.MsgBoxAnswer =
        program.app.dialogs().msgBox(wording == PromptWording::WithFullStops ? texts::DriveLetterNotInitialized
                                                                             : texts::DriveLetterNotInitializedNoStops,
                                     ui::Buttons::OKCancel, ui::Icon::Exclamation, texts::ConfigurationTitle);
    if (s.MsgBoxAnswer == ui::Answer::Cancel) program.app.endProgram();
    setTopMost(program, true);
    frame::mainWindow(program).setWindowState(ui::WindowState::Normal);
    frame::mainWindow(program).frameMessage.setVisible(false);
    frame::mainWindow(program).frameQuery.setVisible(false);
}

}  // namespace

bool ProbeRecorderDrive(frame::Program& program, const std::string& letter) {
    // A drive the drive map's file now marks absent has been pulled, as a real recorder is.
    program.files.drives().refresh();
    return !letter.empty() && program.files.drivePresent(letter[0]);
}

void CountTransportTick(frame::Program& program) {
    frame::ProgramState& s = program.state;
    if (++s.TransportTick == 76) s.TransportTick = 0;
    ui::FileListBox& pendingTransport = frame::mainWindow(program).FileListPendingTransport;
    int waiting = pendingTransport.setPath(s.PendingTransportFolder) ? pendingTransport.listCount() : 0;
    if (s.TransportTick == 75 && waiting > 0) {
        s.TransportTick = 0;
        frame::Operations::run(program.ops.TransportPendingDictations);
    }
    RelistPendingProcessing(program);
}

namespace {
// The status panel, which the drive-letter prompt's OK hides, comes back whenever the program
// waits for the user to unplug a recorder: the status must be readable and the Toolbox button
// reachable then.
void showStatusPanel(frame::Program& program) { frame::mainWindow(program).frameMessage.setVisible(true); }
}  // namespace

void EmptyListingEnd(frame::Program& program, const std::string& watchedFolder, bool wait) {
    RestoreMainWindow(program);
    program.state.Import.AwaitingDisconnect = true;
    setProgress(program, texts::NoDictationsAvailable);
    setStatus(program, frame::status::Disconnect);
    SoundBeep(program);
    if (wait) {
        UnplugWait(program, watchedFolder);
    } else {
        showStatusPanel(program);
        frame::mainWindow(program).CurrentDriveLetters.refresh();
        StartDisconnectBlinker(program);
    }
}

std::string RecorderIdCriteria(const std::string& recorderId) {
    return "RecorderID =  '" + text::Replace(recorderId, "'", "''") + "'";
}

bool FindAuthorByRecorderId(frame::Program& program, const std::string& recorderId) {
    try {
        // While the Toolbox is on the screen its author row is the user's: the look-up goes
        // through the main window's own author rows then, which each pass finds afresh.
        // A program without the Toolbox knows no author.
        ui::Data* authors = frame::ToolboxShown(program) ? &frame::mainWindow(program).dataAuthors
                                                         : frame::fromToolbox::dataAuthors(program);
        if (!authors) return false;
        authors->refresh();
        authors->findFirst(RecorderIdCriteria(recorderId));
        ++program.state.Import.SettingsLookups;
        return !authors->noMatch();
    } catch (const db::Error&) {
        throw;  // the settings database cannot be read: a failed run (ServeRecorderSlot), no unknown author
    } catch (const std::exception&) {
        return false;
    }
}

void SettingsLookupsWent(frame::Program& program) {
    frame::ImportState& import = program.state.Import;
    if (import.SettingsLookups == import.SettingsLookupsSeen) return;
    import.SettingsLookupsSeen = import.SettingsLookups;
    frame::PassSettingsStepWent(program, frame::PassStep::Import);
}

void RefuseUnreadableSettings(frame::Program& program, const std::string& why) {
    frame::ReportPassSettingsFailure(program, frame::PassStep::Import, why);
    setProgress(program, texts::ImportAborted);
    EndSlotRun(program);
}

void RefuseUnknownRecorder(frame::Program& program, const std::string& recorderId, const std::string& watchedFolder) {
    frame::ProgramState& s = program.state;
    showStatusPanel(program);
    setTopMost(program, false);
    s.MsgBoxAnswer =
        program.app.dialogs().msgBox(std::string(texts::UnknownRecorderLead) + recorderId + texts::UnknownRecorderTail,
                                     ui::Buttons::OK, ui::Icon::Exclamation, texts::UnknownRecorderTitle);
    setTopMost(program, true);
    setProgress(program, texts::ImportAborted);
    UnplugWait(program, watchedFolder);
}

namespace {
// One second of the countdown; false as soon as the recorder's drive has gone.
bool countdownSecond(frame::Program& program) {
    frame::ProgramState& s = program.state;
    const ui::Millis start = program.app.now();
    s.WaitStart = static_cast<double>(start);
    for (ui::Millis elapsed = 0; elapsed < 1000 && !program.app.ended(); elapsed = program.app.now() - start) {
        program.app.pause(std::min(ProbeSlice, 1000 - elapsed));
        if (!ProbeRecorderDrive(program, s.RecorderPath)) return false;
    }
    return true;
}
}  // namespace

void ClearDelayCountdown(frame::Program& program, const std::string& watchedFolder, const std::string& leftText) {
    frame::ProgramState& s = program.state;
    s.Import.ImportInProgress = false;
    s.TransportTick = 0;
    if (!leftText.empty()) setProgress(program, leftText);
    CountDownClearDelay(program, leftText.empty() ? std::string(texts::DisconnectToTransfer) : leftText);
    UnplugWait(program, watchedFolder);
    EndSlotRun(program);
}

void CountDownClearDelay(frame::Program& program, const std::string& lastText) {
    frame::ProgramState& s = program.state;
    const double delay = text::Val(s.RecorderClearDelay);
    // Only a delay of exactly 0 skips the countdown. The seconds counted are the delay rounded
    // half to even, so ".4" and "-3" show the countdown's texts and count none.
    if (delay == 0) return;
    const long long seconds = text::RoundHalfEven(std::clamp(delay, 0.0, double{std::numeric_limits<int>::max()}));
    setProgress(program, texts::InitializingRecorder);
    setStatus(program, frame::status::PleaseWait);
    ui::ProgressBar& bar = frame::mainWindow(program).progressBarImportingJobs;
    bar.setRange(0, static_cast<int>(seconds));
    bar.setValue(0);
    s.Import.ProgressCount = 0;
    for (long long second = 1; second <= seconds; ++second) {
        if (!countdownSecond(program)) break;
        bar.setValue(++s.Import.ProgressCount);
    }
    setProgress(program, lastText);
}

void UnplugWait(frame::Program& program, const std::string& watchedFolder) {
    frame::ProgramState& s = program.state;
    // The run is done with the settings until the recorder goes: what its look-ups showed holds
    // for the whole wait.
    SettingsLookupsWent(program);
    setStatus(program, frame::status::Disconnect);
    s.Import.AwaitingDisconnect = true;
    showStatusPanel(program);
    frame::mainWindow(program).CurrentDriveLetters.refresh();
    StartDisconnectBlinker(program);
    ui::CommandButton& toolbox = frame::mainWindow(program).cmdToolbox;
    toolbox.setEnabled(false);
    // An ended program lets no more time pass, so the wait stops with it.
    // The drive map is asked too, so that a drive its file now marks absent counts as unplugged.
    auto stillThere = [&] {
        program.files.drives().refresh();
        return program.files.folderExists(watchedFolder);
    };
    while ((s.FolderFound = stillThere()) && !program.app.ended()) program.app.pause(ProbeSlice);
    toolbox.setEnabled(true);
    StopDisconnectBlinker(program);
}

void OnRecorderRemoved(frame::Program& program) {
    frame::ProgramState& s = program.state;
    StopDisconnectBlinker(program);
    setStatus(program, frame::status::Idle);
    setProgress(program, frame::status::Idle);
    frame::mainWindow(program).progressBarImportingJobs.setValue(0);
    s.Import.AwaitingDisconnect = false;
    frame::mainWindow(program).setWindowState(ui::WindowState::Minimized);
    s.Import.DisconnectBeepsLeft = 5;
    frame::Operations::run(program.ops.ProcessPendingDictations);
}

namespace {

// While the recorder is being imported from or waits for its unplug: ends the run and returns
// true.
bool endRunWhileUnplugAwaited(frame::Program& program, const std::string& letter) {
    if (frame::ProgramStatus(program) == frame::status::Importing && !ProbeRecorderDrive(program, letter)) {
        OnRecorderRemoved(program);
        return true;
    }
    if (!program.state.Import.AwaitingDisconnect) return false;
    if (!ProbeRecorderDrive(program, letter)) OnRecorderRemoved(program);
    else EndSlotRun(program);
    return true;
}

}  // namespace

bool BeginSlotRun(frame::Program& program, const std::string& letter, std::optional<PromptWording> prompt) {
    if (!passDriveTypeCheck(program, letter)) return false;
    if (prompt && letter.empty()) {
        promptRecorderDriveLetter(program, *prompt);
        return false;
    }
    return !endRunWhileUnplugAwaited(program, letter);
}

std::string RecorderLetterBoxText(frame::Program& program) {
    try {
        ui::TextBox* box = frame::fromToolbox::txtDigitalRoamlinePath(program);
        return box ? box->text() : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

void StartImportCount(frame::Program& program, int jobCount) {
    program.state.Import.JobCount = jobCount;
    setStatus(program, frame::status::Importing);
    ui::ProgressBar& bar = frame::mainWindow(program).progressBarImportingJobs;
    bar.setRange(0, jobCount);
    bar.setValue(0);
}

void CountImportedDictation(frame::Program& program) {
    frame::ProgramState& s = program.state;
    s.Import.ImportInProgress = true;
    s.TransportTick = 0;
    ui::ProgressBar& bar = frame::mainWindow(program).progressBarImportingJobs;
    bar.setValue(bar.value() + 1);
    setProgress(program, "Importing " + std::to_string(bar.value()) + " of " + std::to_string(s.Import.JobCount) +
                             " dictations..");
    // The caption alone: the shape keeps the colour the import start gave it.
    frame::SetProgramStatusCaption(program, frame::status::Importing);
    PauseOneSecond(program);
}

void EndImportRun(frame::Program& program, ui::FileListBox& recorderList, const std::string& folder) {
    program.state.TransportTick = 70;
    if (recorderList.setPath(folder)) RelistPendingProcessing(program);
    EndSlotRun(program);
}

}  // namespace vb::import
