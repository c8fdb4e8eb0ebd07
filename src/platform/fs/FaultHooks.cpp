/*
 * Holds process-wide state for simulated disk-full errors and crashes. Folders marked by setFull
 * are matched against paths as text, without asking the disk. armCrash restarts the change count
 * that fileChanged compares with its target.
 */
#include "platform/fs/FaultHooks.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace vb::fs::faults {

namespace {

std::set<std::filesystem::path>& fullFolders() {
    static std::set<std::filesystem::path> folders;
    return folders;
}

long crashAt = 0;  // 0: never
long changes = 0;

}  // namespace

void setFull(const std::filesystem::path& hostFolder, bool full) {
    const auto folder = hostFolder.lexically_normal();
    if (full) fullFolders().insert(folder);
    else fullFolders().erase(folder);
}

bool writeRefused(const std::filesystem::path& hostPath) {
    if (fullFolders().empty()) return false;
    const auto path = hostPath.lexically_normal();
    for (const auto& folder : fullFolders()) {
        auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
        // Whole components are compared, so /a/b covers /a/b/c but not /a/bc; a trailing slash
        // leaves an empty last component, accepted here.
        if (f == folder.end() || (std::next(f) == folder.end() && f->empty())) {
            errno = ENOSPC;
            return true;
        }
    }
    return false;
}

void armCrash() {
    const char* at = std::getenv("VOXBRIDGE_CRASH_AT");
    crashAt = at ? std::atol(at) : 0;
    changes = 0;
}

void fileChanged() {
    // The count is raised first, so a target of 0 never matches.
    if (++changes == crashAt) ::kill(::getpid(), SIGKILL);
}

long fileChangesSinceArmed() { return changes; }

}  // namespace vb::fs::faults
