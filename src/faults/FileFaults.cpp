/*
 * Holds the faults a test has armed and answers the file layer's calls from them. The arming
 * methods reduce their targets to a comparable form (a logical key, a lower-case drive letter or a
 * normalized host folder), and the hooks reduce what they are asked about in the same way. Full
 * folders and held files last until switched off, while a broken copy or a pulled drive is
 * forgotten once it has struck.
 */
#include "faults/FileFaults.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

#include "platform/fs/DriveMap.h"
#include "platform/fs/LogicalPath.h"

namespace vb::faults {

namespace {

char lowerLetter(char letter) { return static_cast<char>(std::tolower(static_cast<unsigned char>(letter))); }

// The key of the logical path a fault is aimed at; a path that names no place is refused, as a
// fault that could never fire would let a test pass that tests nothing.
std::string aimedAt(std::string_view path) {
    auto p = fs::parseLogicalPath(path);
    if (!p) throw std::invalid_argument("a fault aimed at no place: " + std::string(path));
    return p->key();
}

}  // namespace

FileFaults::FileFaults() : before_(fs::installIoSeam(this)) {}

// The earlier seam returns only if this object is still the installed one; otherwise a newer seam
// would be displaced.
FileFaults::~FileFaults() {
    if (&fs::ioSeam() == this) fs::installIoSeam(before_);
}

void FileFaults::setFull(const std::filesystem::path& hostFolder, bool full) {
    const auto folder = hostFolder.lexically_normal();
    if (full) fullFolders_.insert(folder);
    else fullFolders_.erase(folder);
}

void FileFaults::failCopyAfter(std::string_view pathOrFolder, std::uint64_t bytes) {
    copyFaults_.emplace_back(aimedAt(pathOrFolder), bytes);
}

void FileFaults::unplugAfterCopies(fs::DriveMap& drives, char letter, std::uint64_t files) {
    pullFaults_.push_back({&drives, lowerLetter(letter), files, {}});
}

void FileFaults::setHeld(std::string_view path, bool held) {
    auto key = aimedAt(path);
    if (held) held_.insert(key);
    else held_.erase(key);
}

// The count restarts here, so 3 means the third change from now. With 0 the process never dies, as
// the count is at least 1 when compared.
void FileFaults::armCrash(long atChange) {
    crashAt_ = atChange;
    changes_ = 0;
}

int FileFaults::refuseWrite(const std::filesystem::path& host) {
    if (fullFolders_.empty()) return 0;
    const auto path = host.lexically_normal();
    for (const auto& folder : fullFolders_) {
        // Compares whole path components: a full /mnt/usb covers /mnt/usb/a but not /mnt/usb2. A
        // folder written with a trailing slash ends in an empty component, which the second
        // condition accepts.
        auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
        if (f == folder.end() || (std::next(f) == folder.end() && f->empty())) return ENOSPC;
    }
    return 0;
}

void FileFaults::changed() {
    if (++changes_ == crashAt_) ::kill(::getpid(), SIGKILL);
}

std::optional<std::uint64_t> FileFaults::breakCopyAfter(const fs::LogicalPath& target) {
    const std::string onto = target.key(), into = target.parent().key();
    for (auto it = copyFaults_.begin(); it != copyFaults_.end(); ++it) {
        if (it->first == onto || it->first == into) {
            auto bytes = it->second;
            // Used up by one copy, so a retry succeeds unless another fault was armed for the same
            // target.
            copyFaults_.erase(it);
            return bytes;
        }
    }
    return std::nullopt;
}

void FileFaults::copyBegins(const fs::LogicalPath& source) {
    if (source.kind != fs::LogicalPath::Kind::Drive) return;
    const char letter = lowerLetter(source.letter);
    // With two files allowed, copies of a, b and a again pass, and the copy of c takes the drive
    // away. Only the first fault armed for the letter counts a given copy.
    for (auto it = pullFaults_.begin(); it != pullFaults_.end(); ++it) {
        if (it->letter != letter) continue;
        // A file copied again (its backup, then its pending copy) counts once.
        if (it->copied.count(source.key()) || it->copied.size() < it->files) {
            it->copied.insert(source.key());
            return;
        }
        it->drives->setPresent(letter, false);
        pullFaults_.erase(it);
        return;
    }
}

bool FileFaults::held(const fs::LogicalPath& file) { return held_.count(file.key()) > 0; }

}  // namespace vb::faults
