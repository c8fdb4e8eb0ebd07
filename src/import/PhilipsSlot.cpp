// Slot 4: Philips recorders, DSS dictations in the drive root and the recorder ID in the
// folder PhilipsUser; one dictation per run of the slot.
#include <optional>
#include <string>
#include <vector>

#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "import/DriveScan.h"
#include "import/ImportCopy.h"
#include "import/RecorderSlots.h"
#include "import/SlotFrame.h"
#include "import/TakeDictation.h"
#include "platform/text/BasicText.h"

namespace vb::import {

namespace {

std::string driveRoot(const frame::ProgramState& s) { return s.RecorderPath + ":\\"; }
std::string watchedFolder(const frame::ProgramState& s) { return s.RecorderPath + ":\\PhilipsUser"; }

struct RootDictations {
    std::vector<std::string> takeable;  // in listing order
    Staying staying;                    // the first that cannot be taken now, and why
};

// The dictations of the root that can be taken now: another program's file waits for a later
// import, and so do a read-only one and one whose pending name would be too long for a file name.
RootDictations rootDictations(frame::Program& program) {
    const frame::ProgramState& s = program.state;
    RootDictations out;
    auto names = program.files.listFiles(driveRoot(s), "*.dss");
    if (!names) return out;
    for (const std::string& name : *names) {
        // Gone since the listing: nothing of it stays on a recorder that is no longer there.
        if (SourceGone(program, driveRoot(s) + name)) continue;
        if (!fs::fitsAsFileName(PendingDictationName({ImportSlot::Philips, name, s.CurrentRecorderID, 0}, {}))) {
            NoteStaying(out.staying, name, StayReason::NameTooLong);
            continue;
        }
        if (IsFileBusy(program, driveRoot(s) + name)) {
            NoteStaying(out.staying, name, BusyStayReason(program, driveRoot(s) + name));
            continue;
        }
        out.takeable.push_back(name);
    }
    return out;
}

// The end of the import once nothing more can be taken now, naming what stays on the recorder.
void endImport(frame::Program& program, const Staying& staying) {
    ClearDelayCountdown(program, watchedFolder(program.state), StaysText(staying));
}

}  // namespace

void ImportPhilipsDictation(frame::Program& program) {
    frame::ProgramState& s = program.state;
    s.PathWorktype.clear();
    s.PathPriority = '0';  // as a char: GCC 12 takes the copy of a literal here for an overlap

    const RootDictations root = rootDictations(program);
    if (root.takeable.empty()) {
        // Dictations are there, but none can be taken now: the import ends all the same.
        if (root.staying) endImport(program, root.staying);
        return;
    }
    const std::string name = root.takeable.front();
    s.CurrentFileName = name;
    s.ImportedAwaitingProcessing = true;
    CountImportedDictation(program);

    s.CurrentFileName = TakeFreePendingName(program, {ImportSlot::Philips, name, s.CurrentRecorderID, 0});
    bool more = root.takeable.size() > 1;
    switch (TakeDictationFile(program, PendingCopy(program, driveRoot(s) + name, s.CurrentFileName))) {
        case TakeOutcome::NotCopied: return;
        // Held or written to meanwhile: tried again at the next run.
        case TakeOutcome::Busy:
        case TakeOutcome::Changed: more = true; break;
        // A source that stays would come round at every run: the import ends with it.
        case TakeOutcome::SourceKept: more = false; [[fallthrough]];
        case TakeOutcome::Taken: RelistPendingProcessing(program); break;
    }
    if (more) return;
    endImport(program, root.staying);
}

void PollPhilipsRecorder(frame::Program& program) {
    frame::ProgramState& s = program.state;
    const std::string& letter = s.RecorderPath;

    if (!BeginSlotRun(program, letter, PromptWording::WithoutFullStops)) return;
    // A file or a folder of that name, in any case, marks the recorder.
    std::optional<unsigned> marker = program.files.getAttributes(letter + ":/philipsuser");
    if (!marker) {
        EndRunWithoutRecorder(program);
        return;
    }
    CountTransportTick(program);

    ui::FileListBox& recorderList = frame::mainWindow(program).FileListJobsDigitalRoamline;
    if (!recorderList.setPath(driveRoot(s)) || !recorderList.refresh()) {
        EndRunWithoutRecorder(program);
        return;
    }
    if (recorderList.listCount() == 0) {
        EmptyListingEnd(program, watchedFolder(s), false);
        EndSlotRun(program);
        return;
    }
    if (RestoreMainWindow(program)) PauseOneSecond(program);

    s.CurrentRecorderID.clear();
    auto ids = program.files.listFiles(RecorderLetterBoxText(program) + ":\\PhilipsUser", "*.usr");
    if (ids && !ids->empty()) s.CurrentRecorderID = text::Left(ids->front(), 4);
    const bool known = FindAuthorByRecorderId(program, s.CurrentRecorderID);
    if (s.CurrentRecorderID.empty() || !known) {
        RefuseUnknownRecorder(program, s.CurrentRecorderID, watchedFolder(s));
        EndSlotRun(program);
        return;
    }

    if (!s.Import.ImportInProgress) StartImportCount(program, recorderList.listCount());
    ImportPhilipsDictation(program);
    EndImportRun(program, recorderList, driveRoot(s));
}

}  // namespace vb::import
