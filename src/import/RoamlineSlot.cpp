// Slot 1: recorders that keep their dictations in the folder dss of their drive.
#include <optional>
#include <string>
#include <vector>

#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "import/ImportCopy.h"
#include "import/PendingNames.h"
#include "import/RecorderSlots.h"
#include "import/SlotFrame.h"
#include "import/TakeDictation.h"
#include "platform/text/BasicText.h"

namespace vb::import {

namespace {

std::string recorderFolder(const frame::ProgramState& s) { return s.RecorderPath + ":\\dss"; }

// One dictation off the recorder; false when its copy failed and the import must stop. A file
// another program still holds, a read-only one, or one that changes while it is copied, stays
// on the recorder for a later run; so does one whose pending name cannot be made (too long).
// The first that stays is kept in `staying`.
bool importDictation(frame::Program& program, const std::string& name, Staying& staying) {
    frame::ProgramState& s = program.state;
    fs::FileSystem& files = program.files;
    const std::string folder = recorderFolder(s) + "\\";

    files.deleteFile(folder + "Restore.hex");
    if (text::Left(name, 4) == "TEMP") {
        files.deleteFile(folder + name);
        return true;
    }
    CountImportedDictation(program);

    auto stays = [&](StayReason why) {
        NoteStaying(staying, name, why);
        return true;
    };
    const std::string pendingName = TakeFreePendingName(program, name);
    if (pendingName.empty()) return stays(StayReason::NameTooLong);
    s.CurrentFileName = pendingName;
    const TakeOutcome outcome = TakeDictationFile(program, PendingCopy(program, folder + name, pendingName));
    if (outcome == TakeOutcome::NotCopied) return false;
    if (outcome == TakeOutcome::Busy || outcome == TakeOutcome::Changed)
        return stays(*StayReasonOf(program, outcome, folder + name));
    RelistPendingProcessing(program);
    return true;
}

}  // namespace

std::string TakeFreePendingName(frame::Program& program, const std::string& recorderFileName) {
    return TakeFreePendingName(program, {ImportSlot::DssFolder, recorderFileName, "", 0});
}

void ImportRoamlineDictations(frame::Program& program) {
    frame::ProgramState& s = program.state;
    s.PathWorktype.clear();
    s.PathPriority = '0';  // as a char: GCC 12 takes the copy of a literal here for an overlap

    auto listing = program.files.listFiles(recorderFolder(s), "*.dss");
    if (!listing || listing->empty()) return;
    s.ImportedAwaitingProcessing = true;
    Staying staying;
    for (const std::string& name : *listing) {
        s.CurrentFileName = name;
        if (!importDictation(program, name, staying)) return;
    }
    ClearDelayCountdown(program, recorderFolder(s), StaysText(staying));
}

void PollRoamlineRecorder(frame::Program& program) {
    frame::ProgramState& s = program.state;
    const std::string& letter = s.RecorderPath;

    if (!BeginSlotRun(program, letter, PromptWording::WithFullStops)) return;
    CountTransportTick(program);

    const std::string folder = recorderFolder(s);
    ui::FileListBox& recorderList = frame::mainWindow(program).FileListJobsDigitalRoamline;
    if (!recorderList.setPath(folder) || !recorderList.refresh()) {
        EndRunWithoutRecorder(program);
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

    if (!s.Import.ImportInProgress) StartImportCount(program, recorderList.listCount());
    ImportRoamlineDictations(program);
    EndImportRun(program, recorderList, folder);
}

}  // namespace vb::import
