/*
 * Keeps the working and backup folders in order: it sets failed dictations aside, finishes
 * set-asides that were interrupted, deletes expired backups and removes temporary files. Setting
 * aside and sweeping belong together: the first only copies, and the second deletes a pending file
 * once an identical copy is found under its name in the error folder. Both rest on a byte
 * comparison that answers "different" whenever it cannot be sure. An empty backup path switches
 * off the purge and the sweep, while the leftovers in the other folders are still removed.
 */
#include "processing/Housekeeping.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "import/RcaNote.h"
#include "platform/ftp/SentNote.h"
#include "platform/text/BasicText.h"
#include "processing/BackupNameDate.h"

namespace vb::processing {

namespace folders = frame::folders;

namespace {

std::string inFolder(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// A folder that cannot be listed counts as empty, so the callers simply do nothing there.
std::vector<std::string> listOrdinaryFiles(frame::Program& program, const std::string& folder) {
    return program.files.listFiles(folder).value_or(std::vector<std::string>{});
}

void purgeFolder(frame::Program& program, const std::string& folder, bool inSubfolder, const LocalTime& now,
                 long long deleteDays) {
    std::vector<std::string> names = listOrdinaryFiles(program, folder);
    // The limit counts names listed, not files deleted, and so bounds the work of one run.
    if (names.size() > kPurgeFilesPerFolder) names.resize(kPurgeFilesPerFolder);
    for (const std::string& name : names) {
        // The age comes from the name, not from the file's own time; a name that yields no moment
        // is kept.
        const std::optional<LocalTime> moment = BackupNameMoment(name, inSubfolder);
        if (!moment || !IsExpired(*moment, now, deleteDays)) continue;
        program.files.deleteFile(inFolder(folder, name));  // one that stays is looked at next start
    }
}

// Same length and same bytes.
bool sameContent(frame::Program& program, const std::string& a, const std::string& b) {
    // A length or file that cannot be read gives false, because a true result lets the sweep
    // delete the pending file.
    const auto lengthA = program.files.fileLength(a);
    const auto lengthB = program.files.fileLength(b);
    if (!lengthA || !lengthB || *lengthA != *lengthB) return false;
    const auto hostA = program.files.hostPath(a);
    const auto hostB = program.files.hostPath(b);
    if (!hostA || !hostB) return false;
    std::ifstream inA(*hostA, std::ios::binary);
    std::ifstream inB(*hostB, std::ios::binary);
    if (!inA || !inB) return false;
    std::vector<char> bufA(64 * 1024), bufB(64 * 1024);
    std::uint64_t seen = 0;
    // Compares in 64 KB blocks: 150000 bytes take reads of 65536, 65536 and 18928. Two empty files
    // skip the loop and count as the same.
    while (seen < *lengthA) {
        inA.read(bufA.data(), static_cast<std::streamsize>(bufA.size()));
        inB.read(bufB.data(), static_cast<std::streamsize>(bufB.size()));
        const std::streamsize gotA = inA.gcount();
        // An empty read before the expected length ends the comparison; without this test the loop
        // would never finish on a file that had shrunk.
        if (gotA == 0 || gotA != inB.gcount() || !std::equal(bufA.begin(), bufA.begin() + gotA, bufB.begin()))
            return false;
        seen += static_cast<std::uint64_t>(gotA);
    }
    return true;
}

// Free names a set-aside copy tries before the dictation stays pending for a later pass.
constexpr int kSetAsideTries = 1000;

// The name the `tries`th clash gives.
std::string setAsideName(const std::string& name, const std::string& previous, int tries) {
    if (auto next = WithNextSecondStamp(previous)) return *next;
    // The number goes on the original name, not the previous try, so suffixes do not pile up:
    // "note.dss" gives "note (2).dss", then "note (3).dss".
    const long dot = text::InStrRev(name, ".");
    const std::string base = dot ? text::Left(name, dot - 1) : name;
    const std::string ext = dot ? text::Mid(name, dot) : std::string();
    return base + " (" + std::to_string(tries + 1) + ")" + ext;
}

}  // namespace

// Copies only and leaves the pending file where it is. False means that no complete copy is
// assured, so the pending file must be kept.
bool SetAsidePendingDictation(frame::Program& program, const std::string& name, const std::string& folder) {
    fs::FileSystem& files = program.files;
    const std::string pending = inFolder(folders::PendingProcessingFolder, name);
    std::string target = name;
    for (int tries = 1; tries <= kSetAsideTries; ++tries) {
        const std::string path = inFolder(folder, target);
        if (!files.exists(path)) return files.copyFile(pending, path, false);
        // An identical copy from an earlier, interrupted pass counts as done, so repeating the
        // step makes no second copy.
        if (sameContent(program, pending, path)) return true;
        target = setAsideName(name, target, tries);
    }
    return false;
}

void PurgeExpiredBackups(frame::Program& program) {
    const std::string backupPath = program.state.BackupPath;
    if (backupPath.empty()) return;
    const long long deleteDays = text::ValInt(program.state.Processing.DeleteDays);
    // Zero or less turns the purge off, rather than making every backup expire at once.
    if (deleteDays <= 0) return;

    const LocalTime now = import::ToLocalTime(program.app.localTime());
    purgeFolder(program, backupPath, false, now, deleteDays);
    for (const char* sub : {folders::OriginalFiles, folders::DssConversionErrorFiles, folders::ZeroLengthErrorFiles})
        purgeFolder(program, backupPath + sub, true, now, deleteDays);
}

// Covers a run that ended after the error copy was made but before the pending file was deleted.
// Only a copy under the same name is recognised; one set aside under a changed name leaves the
// pending file alone.
void SweepFailedPendingDictations(frame::Program& program) {
    const std::string backupPath = program.state.BackupPath;
    if (backupPath.empty()) return;

    std::vector<std::string> pending = listOrdinaryFiles(program, folders::PendingProcessingFolder);
    if (pending.size() > kSweepPendingNames) pending.resize(kSweepPendingNames);
    if (pending.empty()) return;

    const std::string errorFolder = backupPath + folders::DssConversionErrorFiles;
    // A matching name alone proves nothing, since another dictation may have used it. The content
    // is compared first, then the file is deleted, and the note goes only if that deletion worked.
    for (const std::string& name : listOrdinaryFiles(program, errorFolder)) {
        if (std::find(pending.begin(), pending.end(), name) == pending.end()) continue;
        const std::string pendingFile = inFolder(folders::PendingProcessingFolder, name);
        // One that cannot be deleted stays pending.
        if (sameContent(program, pendingFile, inFolder(errorFolder, name)) && program.files.deleteFile(pendingFile))
            import::RemoveRcaNote(program, name);
    }
}

// Must not run while files are being copied or staged, since a temporary file still in use looks
// the same as one left behind.
void RemoveCrashLeftovers(frame::Program& program) {
    fs::FileSystem& files = program.files;
    struct Swept {
        std::string folder;
        bool staging = false;  // an FTP staging folder: its leftovers would otherwise go up to a server
    };
    std::vector<Swept> folderList = {{folders::PendingProcessingFolder},
                                     {folders::PendingTransportFolder},
                                     {folders::PendingFtpTransportFolder},
                                     {folders::SanyoBufferFolder}};
    for (int n = 1; n <= 5; ++n) folderList.push_back({folders::FtpSlotFolder(n), true});
    const std::string backupPath = program.state.BackupPath;
    if (!backupPath.empty())
        for (const char* sub :
             {"", folders::OriginalFiles, folders::DssConversionErrorFiles, folders::ZeroLengthErrorFiles})
            folderList.push_back({backupPath + sub});
    for (const auto& [folder, staging] : folderList) {
        // Hidden and system files are asked for as well, so that leftovers with those attributes
        // are found.
        const auto names = files.listFiles(folder, "*", fs::Attr::Hidden | fs::Attr::System);
        if (!names) continue;
        // The FTP engine's notes stay beside their staged files; one whose file is gone is
        // left from a run that ended between the two deletions.
        std::set<std::string> notesInUse;
        if (staging)
            for (const std::string& name : *names) notesInUse.insert(ftp::sentNoteName(name));
        // Staging folders have their own leftover test and also lose notes that belong to no
        // listed file; elsewhere only names with the copy suffix go. A failed deletion is ignored.
        for (const std::string& name : *names)
            if (staging ? folders::IsStagingLeftover(name) || (ftp::isSentNoteName(name) && !notesInUse.count(name))
                        : fs::isTemporaryName(name, fs::kCopySuffix))
                files.deleteFile(inFolder(folder, name));
    }
    import::RemoveStrayRcaNotes(program);
}

}  // namespace vb::processing
