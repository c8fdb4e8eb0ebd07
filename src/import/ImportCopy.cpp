#include "import/ImportCopy.h"

#include <optional>

#include "import/MainWindowControls.h"
#include "import/SlotFrame.h"
#include "platform/text/BasicText.h"

namespace vb::import {

namespace {

struct SourceFacts {
    std::uint64_t length;
    fs::FileTime modified;
    bool operator==(const SourceFacts&) const = default;
};

std::optional<SourceFacts> factsOf(fs::FileSystem& files, const std::string& path) {
    auto length = files.fileLength(path);
    auto modified = files.lastModified(path);
    if (!length || !modified) return std::nullopt;
    return SourceFacts{*length, *modified};
}

std::string folderOf(const std::string& path) {
    const long cut = text::InStrRev(path, "\\");
    return cut > 0 ? text::Left(path, cut - 1) : std::string();
}

}  // namespace

LocalTime TakeImportStamp(frame::Program& program) {
    frame::ProgramState& s = program.state;
    const LocalTime now = ToLocalTime(program.app.localTime());
    const ImportStampText stamp = ImportStamp(now);
    s.DateStamp = stamp.DateStamp;
    s.TimeStamp = stamp.TimeStamp;
    s.StampMonth = text::Left(stamp.DateStamp, 2);
    s.StampDay = text::Mid(stamp.DateStamp, 3, 2);
    s.StampYear = text::Right(stamp.DateStamp, 2);
    s.StampHour = text::Left(stamp.TimeStamp, 2);
    s.StampMinute = text::Mid(stamp.TimeStamp, 3, 2);
    s.StampSecond = text::Right(stamp.TimeStamp, 2);
    return now;
}

std::string TakeFreePendingName(frame::Program& program, const PendingNameSource& source) {
    frame::ProgramState& s = program.state;
    for (;;) {
        const std::string name = PendingDictationName(source, TakeImportStamp(program));
        if (!program.files.exists(s.PendingProcessingFolder + "\\" + name) || program.app.ended()) return name;
        PauseOneSecond(program);
    }
}

CopyOutcome CopyDictation(frame::Program& program, const std::string& source, const std::string& target,
                          const std::string& backup) {
    fs::FileSystem& files = program.files;
    const auto before = factsOf(files, source);
    if (!before) return CopyOutcome::Failed;

    bool backedUp = false;
    if (!backup.empty()) backedUp = files.copyFile(source, backup, true);
    const std::string targetFolder = folderOf(target);
    if (!files.folderExists(targetFolder)) files.createFolders(targetFolder);

    CopyOutcome outcome = CopyOutcome::Failed;
    if (files.copyFile(source, target, false)) {
        outcome = factsOf(files, source) == before ? CopyOutcome::Copied : CopyOutcome::SourceChanged;
        if (outcome != CopyOutcome::Copied) files.deleteFile(target);
    }
    if (outcome != CopyOutcome::Copied && backedUp) files.deleteFile(backup);
    return outcome;
}

std::string OriginalFilePath(const frame::Program& program, const std::string& pendingName) {
    const std::string& root = program.state.BackupPath;
    return root.empty() ? std::string() : root + "\\OriginalFiles\\" + pendingName;
}

void RelistPendingProcessing(frame::Program& program) {
    ui::FileListBox& list = mainwin::fileList(program, "FileListPendingProcessing");
    if (list.setPath(program.state.PendingProcessingFolder)) list.refresh();
}

}  // namespace vb::import
