// Slot 3: Sanyo recorders. Recordings of more than 60 bytes move from the recorder's four
// folders into the buffer folder under their buffer names, and from there into the
// pending-processing folder.
#include <array>
#include <optional>
#include <string>

#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "import/DriveScan.h"
#include "import/ImportCopy.h"
#include "import/ImportTexts.h"
#include "import/RecorderSlots.h"
#include "import/SlotFrame.h"
#include "import/TakeDictation.h"
#include "platform/text/BasicText.h"

namespace vb::import {

namespace {

// Shorter recordings are the recorder's own empty files.
constexpr std::uint64_t ShortestDictation = 61;

struct RecorderFolder {
    SanyoFolder folder;
    std::string frame::ProgramState::*path;
    ui::FileListBox& (*list)(frame::MainWindow&);
};

constexpr std::array<RecorderFolder, 4> RecorderFolders{{
    {SanyoFolder::Alarm, &frame::ProgramState::SanyoAlarmFolder,
     [](frame::MainWindow& w) -> ui::FileListBox& { return w.FileListJobsSanyoAlarm; }},
    {SanyoFolder::Business, &frame::ProgramState::SanyoBusinessFolder,
     [](frame::MainWindow& w) -> ui::FileListBox& { return w.FileListJobsSanyoBusiness; }},
    {SanyoFolder::Lecture, &frame::ProgramState::SanyoLectureFolder,
     [](frame::MainWindow& w) -> ui::FileListBox& { return w.FileListJobsSanyoLecture; }},
    {SanyoFolder::Others, &frame::ProgramState::SanyoOthersFolder,
     [](frame::MainWindow& w) -> ui::FileListBox& { return w.FileListJobsSanyoOthers; }},
}};

// A recording of the recorder: anything longer than the recorder's own empty files.
bool isRecording(frame::Program& program, const std::string& path) {
    auto length = program.files.fileLength(path);
    return length && *length >= ShortestDictation;
}

// The recordings of one folder that the move looks at: only the first of the Alarm folder.
std::vector<std::string> recordingsOf(frame::Program& program, const RecorderFolder& f) {
    auto names = program.files.listFiles(program.state.*f.path, "*.wav");
    if (!names) return {};
    if (f.folder == SanyoFolder::Alarm && names->size() > 1) names->resize(1);
    return *names;
}

// Whether the recorder holds a recording that the move looks at, judged as the move judges.
bool holdsDictation(frame::Program& program) {
    for (const RecorderFolder& f : RecorderFolders)
        for (const std::string& name : recordingsOf(program, f))
            if (isRecording(program, program.state.*f.path + "\\" + name)) return true;
    return false;
}

bool bufferHoldsRecordings(frame::Program& program) {
    auto names = program.files.listFiles(program.state.Import.SanyoBufferFolder, "*.wav");
    return names && !names->empty();
}

void refuseIdNotSet(frame::Program& program) {
    frame::ProgramState& s = program.state;
    frame::mainWindow(program).setTopMost(false);
    s.MsgBoxAnswer = program.app.dialogs().msgBox(texts::RecorderIdNotSet, ui::Buttons::OK, ui::Icon::Exclamation,
                                                  texts::RecorderIdNotSetTitle);
    frame::mainWindow(program).setTopMost(true);
    frame::mainWindow(program).lblProgress.setCaption(texts::ImportAborted);
    UnplugWait(program, s.SanyoAlarmFolder);
}

// What the move left on the recorder.
struct LeftOnRecorder {
    int count = 0;    // recordings that stay
    int unnamed = 0;  // of them, those the buffer had no free name for
    Staying staying;  // the first that stays for a reason of its own
};

// The progress text for what stays on the recorder; empty when nothing does.
std::string leftText(const LeftOnRecorder& left) {
    if (left.unnamed > 0 || (left.count > 0 && !left.staying))
        return std::to_string(left.count) + (left.count == 1 ? texts::RecordingsLeftOne : texts::RecordingsLeftMany);
    return StaysText(left.staying);
}

// Each recording leaves the recorder only once its complete copy is in the buffer; a buffer
// name that is taken never replaces the recording waiting under it.
LeftOnRecorder moveIntoBuffer(frame::Program& program) {
    frame::ProgramState& s = program.state;
    fs::FileSystem& files = program.files;
    LeftOnRecorder left;
    auto stays = [&](const std::string& name, StayReason why) {
        ++left.count;
        NoteStaying(left.staying, name, why);
    };
    auto taken = [&](const std::string& name) { return files.exists(s.Import.SanyoBufferFolder + "\\" + name); };
    for (const RecorderFolder& f : RecorderFolders) {
        for (const std::string& name : recordingsOf(program, f)) {
            const std::string source = s.*f.path + "\\" + name;
            if (!isRecording(program, source)) continue;
            if (IsFileBusy(program, source)) {
                stays(name, BusyStayReason(program, source));
                continue;
            }
            const std::string bufferName = FreeSanyoBufferName(s.CurrentRecorderID, f.folder, name, taken);
            if (bufferName.empty()) {
                ++left.count;
                ++left.unnamed;
                continue;
            }
            const TakeOutcome outcome =
                TakeDictationFile(program, {source, s.Import.SanyoBufferFolder + "\\" + bufferName, {}});
            if (auto why = StayReasonOf(program, outcome, source)) stays(name, *why);
        }
    }
    return left;
}

void deleteIndexFiles(frame::Program& program) {
    for (const RecorderFolder& f : RecorderFolders) {
        const std::string folder = program.state.*f.path;
        if (auto names = program.files.listFiles(folder, "*.inx"))
            for (const std::string& name : *names) program.files.deleteFile(folder + "\\" + name);
    }
}

}  // namespace

void ImportSanyoBufferDictations(frame::Program& program, const std::string& leftText) {
    frame::ProgramState& s = program.state;
    s.PathWorktype.clear();
    s.PathPriority = "0";

    auto names = program.files.listFiles(s.Import.SanyoBufferFolder, "*.wav");
    if (!names || names->empty()) return;
    s.ImportedAwaitingProcessing = true;
    for (const std::string& name : *names) {
        if (program.app.ended()) return;
        deleteIndexFiles(program);
        CountImportedDictation(program);

        s.CurrentFileName = TakeFreePendingName(program, {ImportSlot::SanyoBuffer, name, "", 0});
        const TakeOutcome outcome = TakeDictationFile(
            program, PendingCopy(program, s.Import.SanyoBufferFolder + "\\" + name, s.CurrentFileName));
        // A buffered recording that could not be copied waits there for the next import.
        if (outcome != TakeOutcome::Taken && outcome != TakeOutcome::SourceKept) return;
        RelistPendingProcessing(program);
    }
    ClearDelayCountdown(program, s.SanyoAlarmFolder, leftText);
}

void PollSanyoRecorder(frame::Program& program) {
    frame::ProgramState& s = program.state;
    const std::string letter = text::Left(s.SanyoAlarmFolder, 1);

    // Slots 1 and 4 ask for a missing letter; this one polls the folders made from it.
    if (!BeginSlotRun(program, letter, std::nullopt)) return;
    CountTransportTick(program);

    for (const RecorderFolder& f : RecorderFolders) {
        ui::FileListBox& list = f.list(frame::mainWindow(program));
        if (!list.setPath(s.*f.path) || !list.refresh()) {
            EndSlotRun(program);
            return;
        }
    }
    s.Import.SanyoHasDictations = holdsDictation(program);
    // Recordings a stopped import left in the buffer are taken even when the recorder brings
    // no new one.
    if (!s.Import.SanyoHasDictations && !bufferHoldsRecordings(program)) {
        EmptyListingEnd(program, s.SanyoAlarmFolder, true);
        EndSlotRun(program);
        return;
    }

    ui::FileListBox& buffer = frame::mainWindow(program).FileListJobsSanyoBuffer;
    if (!program.files.folderExists(s.Import.SanyoBufferFolder))
        program.files.createFolders(s.Import.SanyoBufferFolder);
    if (buffer.setPath(s.Import.SanyoBufferFolder)) buffer.refresh();
    if (RestoreMainWindow(program)) PauseOneSecond(program);

    s.CurrentFileName.clear();
    auto ids = program.files.listFiles(RecorderLetterBoxText(program) + ":\\VoiceRec", "*.usr");
    if (ids && !ids->empty()) s.CurrentFileName = ids->front();
    s.CurrentRecorderID = text::Left(s.CurrentFileName, 4);
    if (s.CurrentRecorderID.empty()) {
        s.CurrentRecorderID = "Not Set";
        refuseIdNotSet(program);
        EndSlotRun(program);
        return;
    }
    if (!FindAuthorByRecorderId(program, s.CurrentRecorderID)) {
        RefuseUnknownRecorder(program, s.CurrentRecorderID, s.SanyoAlarmFolder);
        EndSlotRun(program);
        return;
    }

    frame::mainWindow(program).lblProgress.setCaption(texts::ImportingPleaseStandBy);
    frame::SetProgramStatus(program, frame::status::Importing);
    PauseOneSecond(program);
    const LeftOnRecorder left = moveIntoBuffer(program);

    if (!s.Import.ImportInProgress)
        StartImportCount(program, buffer.setPath(s.Import.SanyoBufferFolder) ? buffer.listCount() : 0);
    if (bufferHoldsRecordings(program)) ImportSanyoBufferDictations(program, leftText(left));
    else
        // Nothing could be taken now: the import ends as a finished one does, saying what stays.
        ClearDelayCountdown(program, s.SanyoAlarmFolder, leftText(left));
    EndImportRun(program, buffer, s.Import.SanyoBufferFolder);
}

}  // namespace vb::import
