#pragma once
// The faults tests and the scenario runner inject into the file layer, through its seam
// (fs::IoSeam): a full disk, a copy broken off, a recorder pulled between two of its files, a
// file another program holds, and the process killed at a given file change. None of this is
// linked into the desktop program.
//
// A FileFaults installs itself for the whole process while it lives and puts back the seam it
// found when it goes; two that live at once are made and destroyed in nested order.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/IoSeam.h"

namespace vb::fs {
class DriveMap;
}

namespace vb::faults {

class FileFaults : public fs::IoSeam {
public:
    FileFaults();
    ~FileFaults() override;
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    // Every write in or below `hostFolder` fails as on a full disk (ENOSPC), and the free space
    // there reads 0.
    void setFull(const std::filesystem::path& hostFolder, bool full);
    // The next copy (or move) onto the logical `pathOrFolder`, or into that folder, fails after
    // `bytes` bytes. Throws std::invalid_argument when `pathOrFolder` is no logical path.
    void failCopyAfter(std::string_view pathOrFolder, std::uint64_t bytes);
    // Once `files` more files have been copied off drive `letter`, the drive goes away (is
    // unplugged in `drives`) as the copy of another file off it begins: that copy still reads
    // the file it found, and what comes after finds the drive gone (the file's next copy, its
    // delete): a recorder pulled between two of its files.
    void unplugAfterCopies(fs::DriveMap& drives, char letter, std::uint64_t files);
    // Marks a logical path held, as if another program kept the file open. Throws
    // std::invalid_argument when `path` is no logical path.
    void setHeld(std::string_view path, bool held);

    // Counts file changes from now on; with `atChange` > 0 the process dies at once (SIGKILL,
    // nothing flushed or cleaned up) right after that change.
    void armCrash(long atChange);
    // File changes counted since armCrash, or since this was made.
    long changes() const { return changes_; }

    int refuseWrite(const std::filesystem::path& host) override;
    void changed() override;
    std::optional<std::uint64_t> breakCopyAfter(const fs::LogicalPath& target) override;
    void copyBegins(const fs::LogicalPath& source) override;
    bool held(const fs::LogicalPath& file) override;

private:
    fs::IoSeam* before_;
    std::set<std::filesystem::path> fullFolders_;
    std::vector<std::pair<std::string, std::uint64_t>> copyFaults_;  // logical key, bytes
    struct PullFault {
        fs::DriveMap* drives;
        char letter;
        std::uint64_t files;
        std::set<std::string> copied;  // logical keys of the files copied off it so far
    };
    std::vector<PullFault> pullFaults_;
    std::set<std::string> held_;  // logical keys
    long crashAt_ = 0;            // 0: never
    long changes_ = 0;
};

}  // namespace vb::faults
