/*
 * Works out what an imported dictation is called while it is pending and where its two copies go.
 * TakeFreePendingName stamps the clock time into the shared import state, builds a name from it
 * and tries again a second later while that name is taken; PendingCopy then joins the name to the
 * pending folder and to the backup path. RelistPendingProcessing is for after the copy, when the
 * folder has changed.
 */
#include "import/ImportCopy.h"

#include <string>
#include <vector>

#include "frame/MainWindow.h"
#include "import/SlotFrame.h"
#include "platform/text/BasicText.h"

namespace vb::import {

LocalTime TakeImportStamp(frame::Program& program) {
    frame::ProgramState& s = program.state;
    const LocalTime now = ToLocalTime(program.app.localTime());
    const ImportStampText stamp = ImportStamp(now);
    s.Import.DateStamp = stamp.DateStamp;
    s.Import.TimeStamp = stamp.TimeStamp;
    // The parts are cut at fixed places from two six-digit texts: 030524 gives month 03, day 05
    // and year 24.
    s.Import.StampMonth = text::Left(stamp.DateStamp, 2);
    s.Import.StampDay = text::Mid(stamp.DateStamp, 3, 2);
    s.Import.StampYear = text::Right(stamp.DateStamp, 2);
    s.Import.StampHour = text::Left(stamp.TimeStamp, 2);
    s.Import.StampMinute = text::Mid(stamp.TimeStamp, 3, 2);
    s.Import.StampSecond = text::Right(stamp.TimeStamp, 2);
    return now;
}

namespace {

// The name, or its stem under any extension, already waits in the pending-processing folder.
bool pendingNameTaken(frame::Program& program, const std::string& name) {
    const std::string& folder = program.state.Import.PendingProcessingFolder;
    if (program.files.exists(folder + "\\" + name)) return true;
    // The stem drops the folder suffix as well as the extension, so a waiting memo_1.dss also
    // blocks memo_2.wma.
    const std::string stem = PendingStem(name);
    for (const std::string& waiting : program.files.listFiles(folder, "*.*").value_or(std::vector<std::string>{}))
        if (text::IEquals(PendingStem(waiting), stem)) return true;
    return false;
}

}  // namespace

std::string TakeFreePendingName(frame::Program& program, const PendingNameSource& source) {
    frame::ProgramState& s = program.state;
    program.files.createFolders(s.Import.PendingProcessingFolder);
    for (;;) {
        std::string name = PendingDictationName(source, TakeImportStamp(program));
        // A later stamp is just as long, so waiting could not help a name that does not fit.
        if (!fs::fitsAsFileName(name)) return {};
        if (!pendingNameTaken(program, name) || program.app.ended()) return name;
        // The stamp counts whole seconds; trying again sooner could build the same name.
        PauseOneSecond(program);
    }
}

std::string OriginalFilePath(frame::Program& program, const std::string& pendingName) {
    const std::string& root = program.state.BackupPath;
    if (root.empty()) return {};
    program.files.createFolders(root + "\\OriginalFiles");
    return root + "\\OriginalFiles\\" + pendingName;
}

DictationCopy PendingCopy(frame::Program& program, const std::string& source, const std::string& pendingName) {
    return {source, program.state.Import.PendingProcessingFolder + "\\" + pendingName,
            OriginalFilePath(program, pendingName)};
}

void RelistPendingProcessing(frame::Program& program) {
    ui::FileListBox& list = frame::mainWindow(program).FileListPendingProcessing;
    // Setting the path lists the folder; nothing changes it before a refresh would list it again.
    list.setPath(program.state.Import.PendingProcessingFolder);
}

}  // namespace vb::import
