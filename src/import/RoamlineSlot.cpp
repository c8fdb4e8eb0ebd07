// Slot 1: recorders that keep their dictations in the folder dss of their drive.
#include <string>
#include <vector>

#include "frame/ProgramStatus.h"
#include "import/MainWindowControls.h"
#include "import/PendingNames.h"
#include "import/RecorderSlots.h"
#include "import/SlotFrame.h"
#include "import/TakeDictation.h"
#include "platform/text/BasicText.h"

namespace vb::import {

namespace {

std::string recorderFolder(const frame::ProgramState& s) { return s.RecorderPath + ":\\dss"; }

LocalTime importTime(frame::Program& program) { return ToLocalTime(program.app.localTime()); }

void keepStamp(frame::ProgramState& s, const LocalTime& t) {
    ImportStampText stamp = ImportStamp(t);
    s.DateStamp = stamp.DateStamp;
    s.TimeStamp = stamp.TimeStamp;
    s.StampMonth = text::Left(stamp.DateStamp, 2);
    s.StampDay = text::Mid(stamp.DateStamp, 3, 2);
    s.StampYear = text::Right(stamp.DateStamp, 2);
    s.StampHour = text::Left(stamp.TimeStamp, 2);
    s.StampMinute = text::Mid(stamp.TimeStamp, 3, 2);
    s.StampSecond = text::Right(stamp.TimeStamp, 2);
}

void relistPendingProcessing(frame::Program& program) {
    ui::FileListBox& list = mainwin::fileList(program, "FileListPendingProcessing");
    if (list.setPath(program.state.PendingProcessingFolder)) list.refresh();
}

// One dictation off the recorder; false when its copy failed and the import must stop. A file
// another program still holds, or one that changes while it is copied, stays on the recorder
// for a later run; so does one whose pending name cannot be made (too long).
bool importDictation(frame::Program& program, const std::string& name) {
    frame::ProgramState& s = program.state;
    fs::FileSystem& files = program.files;
    const std::string folder = recorderFolder(s) + "\\";

    files.deleteFile(folder + "Restore.hex");
    if (text::Left(name, 4) == "TEMP") {
        files.deleteFile(folder + name);
        return true;
    }
    s.ImportInProgress = true;
    s.TransportTick = 0;

    ui::ProgressBar& bar = mainwin::progressBar(program);
    bar.setValue(bar.value() + 1);
    mainwin::lblProgress(program).setCaption("Importing " + std::to_string(bar.value()) + " of " +
                                             std::to_string(s.JobCount) + " dictations..");
    // The caption alone: the shape keeps the colour the import start gave it.
    mainwin::lblShapeMessage(program).setCaption(frame::status::Importing);
    PauseOneSecond(program);

    const std::string pendingName = TakeFreePendingName(program, name);
    if (pendingName.empty()) return true;
    s.CurrentFileName = pendingName;
    DictationCopy copy{folder + name, s.PendingProcessingFolder + "\\" + pendingName, {}};
    if (!s.BackupPath.empty()) {
        const std::string originals = s.BackupPath + "\\OriginalFiles";
        files.createFolders(originals);
        copy.backup = originals + "\\" + pendingName;
    }
    const TakeOutcome outcome = TakeDictationFile(program, copy);
    if (outcome == TakeOutcome::NotCopied) return false;
    if (outcome != TakeOutcome::Busy && outcome != TakeOutcome::Changed) relistPendingProcessing(program);
    return true;
}

}  // namespace

std::string TakeFreePendingName(frame::Program& program, const std::string& recorderFileName) {
    frame::ProgramState& s = program.state;
    // Made again when it went away behind the program's back, as the settings load makes it.
    program.files.createFolders(s.PendingProcessingFolder);
    for (;;) {
        const LocalTime now = importTime(program);
        keepStamp(s, now);
        std::string name = PendingDictationName({ImportSlot::DssFolder, recorderFileName, "", 0}, now);
        if (!fs::fitsAsFileName(name)) return {};
        if (!program.files.exists(s.PendingProcessingFolder + "\\" + name) || program.app.ended()) return name;
        PauseOneSecond(program);
    }
}

void ImportRoamlineDictations(frame::Program& program) {
    frame::ProgramState& s = program.state;
    s.PathWorktype.clear();
    s.PathPriority = "0";

    auto listing = program.files.listFiles(recorderFolder(s), "*.dss");
    if (!listing || listing->empty()) return;
    s.ImportedAwaitingProcessing = true;
    for (const std::string& name : *listing) {
        s.CurrentFileName = name;
        if (!importDictation(program, name)) return;
    }
    ClearDelayCountdown(program, recorderFolder(s));
}

void PollRoamlineRecorder(frame::Program& program) {
    frame::ProgramState& s = program.state;
    const std::string& letter = s.RecorderPath;

    if (!PassDriveTypeCheck(program, letter)) return;
    if (letter.empty()) {
        PromptRecorderDriveLetter(program, PromptWording::WithFullStops);
        return;
    }
    if (frame::ProgramStatus(program) == frame::status::Importing && !ProbeRecorderDrive(program, letter)) {
        OnRecorderRemoved(program);
        return;
    }
    if (s.AwaitingDisconnect) {
        if (!ProbeRecorderDrive(program, letter)) {
            OnRecorderRemoved(program);
            return;
        }
        EndSlotRun(program);
        return;
    }
    CountTransportTick(program);

    const std::string folder = recorderFolder(s);
    ui::FileListBox& recorderList = mainwin::fileList(program, "FileListJobsDigitalRoamline");
    if (!recorderList.setPath(folder) || !recorderList.refresh()) {
        EndSlotRun(program);
        return;
    }
    if (recorderList.listCount() == 0) {
        EmptyListingEnd(program, folder, true);
        EndSlotRun(program);
        return;
    }
    if (RestoreMainWindow(program)) PauseOneSecond(program);

    auto names = program.files.listFiles(folder, "*.dss");
    s.CurrentFileName = names && !names->empty() ? names->front() : std::string();
    s.CurrentRecorderID = text::Left(s.CurrentFileName, 4);
    const bool known = FindAuthorByRecorderId(program, s.CurrentRecorderID);
    if (s.CurrentRecorderID.empty() || !known) {
        RefuseUnknownRecorder(program, s.CurrentRecorderID, folder);
        EndSlotRun(program);
        return;
    }

    if (!s.ImportInProgress) {
        s.JobCount = recorderList.listCount();
        frame::SetProgramStatus(program, frame::status::Importing);
        ui::ProgressBar& bar = mainwin::progressBar(program);
        bar.setRange(0, s.JobCount);
        bar.setValue(0);
    }
    ImportRoamlineDictations(program);

    s.TransportTick = 70;
    if (recorderList.setPath(folder)) relistPendingProcessing(program);
    EndSlotRun(program);
}

}  // namespace vb::import
