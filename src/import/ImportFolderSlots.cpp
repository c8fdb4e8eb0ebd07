// Slots 2 and 5: dictations out of a set of folders (the import folders A to E, or the folders
// A to D of an RCA recorder), each folder emptied in turn, with a disconnect step while the
// recorder's watched folder is there and the processing and transport passes at the end.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "frame/StatusNotes.h"
#include "import/DriveScan.h"
#include "import/ImportCopy.h"
#include "import/ImportTexts.h"
#include "import/PollingLoop.h"
#include "import/RcaNote.h"
#include "import/RecorderSlots.h"
#include "import/SlotFrame.h"
#include "import/TakeDictation.h"
#include "platform/fs/Wildcard.h"
#include "platform/text/BasicText.h"

namespace vb::import {

namespace {

// How the two kinds of folder differ.
struct FolderKind {
    ImportSlot slot;
    frame::StatusNote note;                             // where the main window names what stays
    std::array<const char*, 3> patterns;                // tried in this order at every listing
    const char* watchedFolder;                          // after RecorderDrive: the recorder is plugged in
    const char* idFolder;                               // after RecorderDrive: holds the "*.usr" ID file
    ui::FileListBox& (*countList)(frame::MainWindow&);  // the main window's list that counts the work
    int folders;                                        // A to E, or A to D
};

constexpr FolderKind OlympusFolders{ImportSlot::ImportFolder,
                                    frame::StatusNote::ImportFolders,
                                    {"*.dss", "*.WMA", "*.wma"},
                                    ":\\DSS_FLDA",
                                    ":\\VoiceRec",
                                    [](frame::MainWindow& w) -> ui::FileListBox& { return w.FileListJobsOlympus; },
                                    5};
constexpr FolderKind RcaFolders{ImportSlot::RcaFolder,
                                frame::StatusNote::RcaFolders,
                                {"*.voc", "*.wma", "*.wav"},
                                ":\\A",
                                ":\\RCAuser",
                                [](frame::MainWindow& w) -> ui::FileListBox& { return w.FileListJobsRCA; },
                                4};

// Tries on a file another program holds before it is left for a later run.
constexpr int BusyTries = 10;

std::array<std::string*, 5> importPaths(frame::ProgramState& s) {
    return {&s.ImportPathA, &s.ImportPathB, &s.ImportPathC, &s.ImportPathD, &s.ImportPathE};
}

std::string watchedFolder(const frame::ProgramState& s, const FolderKind& kind) {
    return s.RecorderDrive + kind.watchedFolder;
}

// What a scanning pass leaves where it is: the first dictation that stays on the recorder, and
// the files of the other folders (an office folder, a share) that can never be taken as they are.
struct PassLeft {
    struct Left {
        std::string path;
        StayReason why;
    };
    Staying onRecorder;
    std::vector<Left> lasting;  // full paths, in the order met

    void noteLasting(const std::string& path, StayReason why) {
        if (std::none_of(lasting.begin(), lasting.end(), [&](const Left& l) { return l.path == path; }))
            lasting.push_back({path, why});
    }
};

// The main window's note on the files of the other folders that stay: a sentence for each
// reason, naming the one file or the first of several.
std::string lastingNote(const std::vector<PassLeft::Left>& left) {
    struct Wording {
        StayReason why;
        const char* one;
        const char* many;
    };
    static constexpr std::array<Wording, 3> wordings{{
        {StayReason::ReadOnly, texts::LeftReadOnlyOne, texts::LeftReadOnlyMany},
        {StayReason::CannotRemove, texts::LeftCannotRemoveOne, texts::LeftCannotRemoveMany},
        {StayReason::Linked, texts::LeftLinkedOne, texts::LeftLinkedMany},
    }};
    std::string note;
    for (const Wording& w : wordings) {
        std::vector<const std::string*> paths;
        for (const auto& l : left)
            if (l.why == w.why) paths.push_back(&l.path);
        if (paths.empty()) continue;
        if (!note.empty()) note += ' ';
        if (paths.size() == 1) note += *paths.front() + w.one;
        else note += std::to_string(paths.size()) + w.many + *paths.front() + ").";
    }
    return note;
}

// The files of the folder CurrentImportPath in the order the import takes them, from one
// listing: those of the first pattern, then of the second, and so on, each in listing order.
// nullopt when the folder cannot be listed.
std::optional<std::vector<std::string>> folderListing(frame::Program& program, const FolderKind& kind) {
    const auto all = program.files.listFiles(program.state.Import.CurrentImportPath, "*");
    if (!all) return std::nullopt;
    std::vector<std::string> ordered;
    std::vector<bool> taken(all->size(), false);
    for (const char* pattern : kind.patterns)
        for (std::size_t i = 0; i < all->size(); ++i)
            if (!taken[i] && fs::matchesWildcard(pattern, (*all)[i])) {
                taken[i] = true;
                ordered.push_back((*all)[i]);
            }
    return ordered;
}

// Whether the folder CurrentImportPath lies on the drive of the last drive scan's recorder.
bool onRecorderDrive(const frame::ProgramState& s) {
    const auto folder = fs::parseLogicalPath(s.Import.CurrentImportPath);
    return folder && folder->kind == fs::LogicalPath::Kind::Drive && !s.RecorderDrive.empty() &&
           text::LCase(std::string(1, folder->letter)) == text::LCase(text::Left(s.RecorderDrive, 1));
}

// The recorder's ID file names only the files of folders on the recorder's own drive; a file
// of any other folder (an office folder, a share) keeps the ID its own name carries.
std::string folderRecorderId(const frame::ProgramState& s) {
    return onRecorderDrive(s) ? s.Import.UsrRecorderId : std::string();
}

// The ID the call looks up for a file: the recorder's ID file, else the name's first four.
bool recorderKnown(frame::Program& program, const std::string& name) {
    frame::ProgramState& s = program.state;
    const std::string fromIdFile = folderRecorderId(s);
    s.CurrentRecorderID = fromIdFile.empty() ? text::Left(name, 4) : fromIdFile;
    return !s.CurrentRecorderID.empty() && FindAuthorByRecorderId(program, s.CurrentRecorderID);
}

enum class Taken { Imported, LeftInPlace, Stop };

// One file of the folder into the pending-processing folder; a file left in place is kept in
// `staying` while it is the first.
Taken importFile(frame::Program& program, const FolderKind& kind, const std::string& name, Staying& staying) {
    frame::ProgramState& s = program.state;
    frame::mainWindow(program).setWindowState(ui::WindowState::Normal);
    s.Import.ImportedThisPass = true;
    s.TransportTick = 0;
    ui::ProgressBar& bar = frame::mainWindow(program).progressBarImportingJobs;
    bar.setValue(bar.value() + 1);
    frame::mainWindow(program).lblProgress.setCaption("Importing " + name + " ... Please Wait!");
    frame::SetProgramStatusCaption(program, frame::status::Importing);
    PauseOneSecond(program);

    s.Import.OriginalFileName = name;
    const std::string pendingName =
        TakeFreePendingName(program, {kind.slot, name, folderRecorderId(s), s.Import.ImportPathIndex});
    auto leftInPlace = [&](StayReason why) {
        NoteStaying(staying, name, why);
        return Taken::LeftInPlace;
    };
    if (pendingName.empty()) return leftInPlace(StayReason::NameTooLong);
    s.CurrentFileName = pendingName;
    const std::string source = s.Import.CurrentImportPath + "\\" + name;
    // Taken while an RCA recorder is plugged in, the dictation is named as one of its recordings
    // whenever it is processed: its note is there before its pending copy.
    const bool rca = s.RecorderBrand == "RCA";
    if (rca && !WriteRcaNote(program, pendingName)) return leftInPlace(StayReason::NotCopied);
    const TakeOutcome outcome = TakeDictationFile(program, PendingCopy(program, source, pendingName));
    if (rca && outcome != TakeOutcome::Taken && outcome != TakeOutcome::SourceKept) RemoveRcaNote(program, pendingName);
    switch (outcome) {
        case TakeOutcome::NotCopied: return Taken::Stop;
        case TakeOutcome::Busy:
        case TakeOutcome::Changed: return leftInPlace(*StayReasonOf(program, outcome, source));
        case TakeOutcome::SourceKept: RelistPendingProcessing(program); return Taken::LeftInPlace;
        case TakeOutcome::Taken: break;
    }
    RelistPendingProcessing(program);
    return Taken::Imported;
}

void folderDone(frame::Program& program) {
    // Listed to the end: no file is at hand while the passes run.
    program.state.CurrentFileName.clear();
    StopDisconnectBlinker(program);
    PauseOneSecond(program);
    frame::Operations::run(program.ops.ProcessPendingDictations);
    frame::Operations::run(program.ops.TransportPendingDictations);
    EndSlotRun(program);
}

// Empties the folder CurrentImportPath, as one listing of it has it. A file that can never be
// taken as it is (read-only, in a folder or share that forbids deleting it, a link out of its
// folder) is left at once, never waited for, and noted in `pass`. A file another program holds
// is tried for ten seconds and then left for a later run; a file copied whose source stays (it
// could not be deleted, or it changed while it was copied) is not taken again in this call.
// Files that come after the listing are taken at a later run. The first file left in a folder
// of the recorder's own drive is kept in `pass` too.
void importFolderDictations(frame::Program& program, const FolderKind& kind, PassLeft& pass) {
    frame::ProgramState& s = program.state;
    if (s.Import.CurrentImportPath.empty()) return;
    const CurrentFileScope atHand(s);
    const bool ownDrive = onRecorderDrive(s);
    Staying ownFolder;
    Staying& staying = ownDrive ? pass.onRecorder : ownFolder;
    const std::optional<std::vector<std::string>> listed = folderListing(program, kind);
    if (!listed) return;
    std::size_t at = 0;
    // The file at `at` or after it that may be taken; nullptr once the listing is done.
    auto takeable = [&]() -> const std::string* {
        for (; at < listed->size(); ++at) {
            const std::string& name = (*listed)[at];
            const std::string source = s.Import.CurrentImportPath + "\\" + name;
            const std::optional<StayReason> lasting = LastingStayReason(program, source);
            if (!lasting) return &name;
            if (ownDrive) NoteStaying(staying, name, *lasting);
            else pass.noteLasting(source, *lasting);
        }
        return nullptr;
    };
    const std::string* next = takeable();
    if (!next) return;

    if (!ownDrive) {
        // Any other folder (an office folder, a share) is looked at first: a file no author
        // has stays where it is and leaves the main window as it was.
        if (!recorderKnown(program, *next)) return;
        if (RestoreMainWindow(program)) PauseOneSecond(program);
    } else {
        // The recorder's own folder shows the window first: its refusal needs it. Only a
        // recorder still plugged in is refused.
        if (RestoreMainWindow(program)) PauseOneSecond(program);
        if (!recorderKnown(program, *next)) {
            const std::string watched = watchedFolder(s, kind);
            if ((s.FolderFound = program.files.folderExists(watched))) {
                RefuseUnknownRecorder(program, s.CurrentRecorderID, watched);
                EndSlotRun(program);
            }
            return;
        }
    }

    std::string busyName;
    int busyCount = 0;
    for (;;) {
        if (program.app.ended()) return;
        const std::string name = *next;
        const std::string source = s.Import.CurrentImportPath + "\\" + name;
        // A file gone since the listing, or the recorder pulled: the call ends at once.
        if (SourceGone(program, source)) return;
        if (IsFileBusy(program, source)) {
            if (name != busyName) busyName = name, busyCount = 0;
            PauseOneSecond(program);
            if (++busyCount >= BusyTries) {
                ++at;
                if (!staying) staying = StayingDictation{name, BusyStayReason(program, source)};
            }
        } else {
            const Taken taken = importFile(program, kind, name, staying);
            if (taken == Taken::Stop) return;
            ++at;
        }
        next = takeable();
        if (!next) {
            folderDone(program);
            return;
        }
        if (!recorderKnown(program, *next)) return;
    }
}

// The ID file's first four characters while the recorder's watched folder is there.
std::string recorderIdFromFile(frame::Program& program, const FolderKind& kind) {
    frame::ProgramState& s = program.state;
    if (!(s.FolderFound = program.files.folderExists(watchedFolder(s, kind)))) return {};
    auto names = program.files.listFiles(s.RecorderDrive + kind.idFolder, "*.usr");
    return names && !names->empty() ? text::Left(names->front(), 4) : std::string();
}

// Counts the work of the slot's folders; false when none of them exists.
bool countWork(frame::Program& program, const FolderKind& kind) {
    frame::ProgramState& s = program.state;
    ui::FileListBox& list = kind.countList(frame::mainWindow(program));
    s.Import.ImportFolderFileTotal = 0;
    bool any = false;
    auto paths = importPaths(s);
    for (int i = 0; i < kind.folders; ++i) {
        const std::string& folder = *paths[static_cast<std::size_t>(i)];
        if (folder.empty() || !(s.FolderFound = program.files.folderExists(folder))) continue;
        any = true;
        // A folder that cannot be listed counts as holding nothing.
        if (list.setPath(folder)) s.Import.ImportFolderFileTotal += list.listCount();
    }
    return any;
}

// After a pass that imported files, or left some on the recorder: the countdown, then the wait
// for the unplug. What stays on the recorder is the progress text before and after the countdown.
void disconnectAfterImports(frame::Program& program, const std::string& watched, const Staying& staying) {
    RestoreMainWindow(program);
    if (staying) frame::mainWindow(program).lblProgress.setCaption(StaysText(*staying));
    CountDownClearDelay(program, staying ? StaysText(*staying) : std::string(texts::MayDisconnectNow));
    UnplugWait(program, watched);
}

void endOfPass(frame::Program& program) {
    frame::ProgramState& s = program.state;
    frame::SetProgramStatus(program, frame::status::Idle);
    frame::mainWindow(program).lblProgress.setCaption(frame::status::Idle);
    frame::mainWindow(program).progressBarImportingJobs.setValue(0);
    if (s.Import.ImportedThisPass) frame::mainWindow(program).setWindowState(ui::WindowState::Minimized);
    PauseOneSecond(program);
    frame::Operations::run(program.ops.ProcessPendingDictations);
    frame::Operations::run(program.ops.TransportPendingDictations);
}

void pollFolders(frame::Program& program, const FolderKind& kind) {
    frame::ProgramState& s = program.state;
    // Dictations of the recorder slots wait: only the passes run.
    if (s.ImportedAwaitingProcessing) {
        endOfPass(program);
        return;
    }
    auto paths = importPaths(s);
    if (kind.slot == ImportSlot::RcaFolder) {
        const std::string letter = text::Left(s.ImportPathA, 1);
        for (int i = 0; i < 4; ++i) *paths[static_cast<std::size_t>(i)] = letter + ":\\" + "ABCD"[i];
    }
    s.Import.ImportedThisPass = false;
    if (!countWork(program, kind)) {
        frame::SetStatusNote(program, kind.note, {});
        return;
    }
    if (s.Import.ImportFolderFileTotal > 0) {
        ui::ProgressBar& bar = frame::mainWindow(program).progressBarImportingJobs;
        bar.setRange(0, s.Import.ImportFolderFileTotal);
        bar.setValue(0);
    }
    s.Import.UsrRecorderId = recorderIdFromFile(program, kind);

    PassLeft left;
    for (int i = 1; i <= kind.folders; ++i) {
        s.Import.CurrentImportPath = *paths[static_cast<std::size_t>(i - 1)];
        s.Import.ImportPathIndex = i;
        if (kind.slot == ImportSlot::RcaFolder) {
            s.PathWorktype = s.PathPriority = "0";
        } else {
            s.PathWorktype = s.PathWorktypeCopy[i - 1];
            s.PathPriority = s.PathPriorityCopy[i - 1];
        }
        importFolderDictations(program, kind, left);
        if (program.app.ended()) return;
    }
    frame::SetStatusNote(program, kind.note, lastingNote(left.lasting));

    const std::string watched = watchedFolder(s, kind);
    if ((s.FolderFound = program.files.folderExists(watched))) {
        if (s.Import.ImportedThisPass || left.onRecorder) disconnectAfterImports(program, watched, left.onRecorder);
        else EmptyListingEnd(program, watched, true);
    }
    endOfPass(program);
}

}  // namespace

void ImportOlympusPathDictations(frame::Program& program) {
    PassLeft left;
    importFolderDictations(program, OlympusFolders, left);
}

void PollImportPaths(frame::Program& program) { pollFolders(program, OlympusFolders); }
void PollRcaRecorder(frame::Program& program) { pollFolders(program, RcaFolders); }

}  // namespace vb::import
