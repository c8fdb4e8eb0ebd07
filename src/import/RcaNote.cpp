/*
 * Ties a pending dictation to a small note whose file name is derived from the dictation's stem
 * and whose content is the full imported name. As the stem lacks the folder suffix, writing,
 * lookup and removal reach the same note before and after that suffix goes. The sweep works
 * backwards, from note to dictation.
 */
#include "import/RcaNote.h"

#include <vector>

#include "import/PendingNames.h"
#include "platform/text/BasicText.h"

namespace vb::import {

namespace {

std::string inPendingFolder(std::string_view name) {
    return std::string(frame::folders::PendingProcessingFolder) + "\\" + std::string(name);
}

// The imported name once processing has taken its folder suffix off.
std::string withoutFolderSuffix(const std::string& imported) {
    // "TOMS0007121526100005_1.WAV" gives "TOMS0007121526100005.WAV".
    return PendingStem(imported) + text::Right(imported, 4);
}

}  // namespace

std::string RcaNoteName(std::string_view pendingName) {
    return "." + PendingStem(pendingName) + std::string(RcaNoteSuffix);
}

bool IsRcaNoteName(std::string_view name) {
    // At least eight characters: the dot, one of stem and the six of the suffix.
    return name.size() > RcaNoteSuffix.size() + 1 && name.front() == '.' && name.ends_with(RcaNoteSuffix);
}

bool WriteRcaNote(frame::Program& program, const std::string& pendingName) {
    return program.files.writeWholeFile(inPendingFolder(RcaNoteName(pendingName)), pendingName);
}

std::optional<std::string> RcaImportedName(frame::Program& program, const std::string& pendingName) {
    std::optional<std::string> imported = program.files.readWholeFile(inPendingFolder(RcaNoteName(pendingName)));
    // The note's name carries no extension, so its content must decide: a note holding "X_1.WAV"
    // answers for "X_1.WAV" and "X.WAV", not for "X.VOC".
    if (!imported || (pendingName != *imported && pendingName != withoutFolderSuffix(*imported))) return std::nullopt;
    return imported;
}

void RemoveRcaNote(frame::Program& program, const std::string& pendingName) {
    const std::string note = inPendingFolder(RcaNoteName(pendingName));
    if (program.files.fileExists(note)) program.files.deleteFile(note);
}

void RemoveStrayRcaNotes(frame::Program& program) {
    const auto names = program.files.listFiles(frame::folders::PendingProcessingFolder, "*", fs::Attr::Hidden);
    if (!names) return;
    for (const std::string& name : *names) {
        if (!IsRcaNoteName(name)) continue;
        const std::optional<std::string> imported = program.files.readWholeFile(inPendingFolder(name));
        // An unreadable note, or one whose content leads to another note name, counts as stray
        // too.
        const bool waiting = imported && RcaNoteName(*imported) == name &&
                             (program.files.fileExists(inPendingFolder(*imported)) ||
                              program.files.fileExists(inPendingFolder(withoutFolderSuffix(*imported))));
        if (!waiting) program.files.deleteFile(inPendingFolder(name));
    }
}

}  // namespace vb::import
