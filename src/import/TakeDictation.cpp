#include "import/TakeDictation.h"

#include <optional>

#include "import/DriveScan.h"
#include "import/ImportTexts.h"

namespace vb::import {

TakeOutcome TakeDictationFile(frame::Program& program, const DictationCopy& copy) {
    fs::FileSystem& files = program.files;
    if (SourceGone(program, copy.source)) return TakeOutcome::NotCopied;
    if (IsFileBusy(program, copy.source)) return TakeOutcome::Busy;
    const std::optional<fs::FileStamp> before = files.fileStamp(copy.source);
    if (!before) return TakeOutcome::NotCopied;

    const bool backedUp = !copy.backup.empty() && files.copyFile(copy.source, copy.backup, true);
    // A failed attempt takes its own backup with it, so retries do not pile up copies.
    auto undo = [&](bool copied, TakeOutcome outcome) {
        if (copied) files.deleteFile(copy.target);
        if (backedUp) files.deleteFile(copy.backup);
        return outcome;
    };
    // A source that is gone afterwards went with its drive: a failed copy, not a changed file.
    auto changedOrGone = [&] {
        const std::optional<fs::FileStamp> after = files.fileStamp(copy.source);
        return after ? TakeOutcome::Changed : TakeOutcome::NotCopied;
    };
    if (!files.copyFile(copy.source, copy.target, false)) {
        // The copy itself refuses a source that changes while it is read.
        return undo(false, files.fileStamp(copy.source) == before ? TakeOutcome::NotCopied : changedOrGone());
    }
    // Written to between the copies: what was copied is not the whole dictation.
    if (files.fileStamp(copy.source) != before) return undo(true, changedOrGone());
    if (!files.deleteFile(copy.source)) return TakeOutcome::SourceKept;
    return TakeOutcome::Taken;
}

bool SourceGone(frame::Program& program, const std::string& path) {
    // A recorder the drive map stands for is pulled by an edit of the map's file, which the
    // kernel's mount table does not show: the file is asked before each dictation.
    program.files.drives().refresh();
    return !program.files.fileExists(path);
}

std::optional<StayReason> LastingStayReason(frame::Program& program, const std::string& path) {
    switch (program.files.fileHold(path)) {
        case fs::FileHold::Free:
        case fs::FileHold::InUse: return std::nullopt;
        case fs::FileHold::ReadOnly: return StayReason::ReadOnly;
        case fs::FileHold::CannotRemove: return StayReason::CannotRemove;
        case fs::FileHold::LinkedElsewhere: return StayReason::Linked;
    }
    return std::nullopt;
}

StayReason BusyStayReason(frame::Program& program, const std::string& path) {
    return LastingStayReason(program, path).value_or(StayReason::InUse);
}

std::optional<StayReason> StayReasonOf(frame::Program& program, TakeOutcome outcome, const std::string& source) {
    switch (outcome) {
        case TakeOutcome::Taken:
        case TakeOutcome::SourceKept: return std::nullopt;
        case TakeOutcome::Busy: return BusyStayReason(program, source);
        case TakeOutcome::Changed: return StayReason::InUse;
        case TakeOutcome::NotCopied: return StayReason::NotCopied;
    }
    return std::nullopt;
}

void NoteStaying(Staying& staying, const std::string& name, StayReason why) {
    if (!staying) staying = StayingDictation{name, why};
}

std::string StaysText(const Staying& staying) { return staying ? StaysText(*staying) : std::string(); }

std::string StaysText(const StayingDictation& staying) {
    switch (staying.reason) {
        case StayReason::InUse: return staying.name + texts::StaysInUse;
        case StayReason::ReadOnly: return staying.name + texts::StaysReadOnly;
        case StayReason::CannotRemove: return staying.name + texts::StaysCannotRemove;
        case StayReason::Linked: return staying.name + texts::StaysLinked;
        case StayReason::NameTooLong: return staying.name + texts::StaysNameTooLong;
        case StayReason::NotCopied: return staying.name + texts::StaysNotCopied;
    }
    return staying.name;
}

}  // namespace vb::import
