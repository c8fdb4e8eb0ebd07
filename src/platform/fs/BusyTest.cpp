#include "platform/fs/BusyTest.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace vb::fs {

namespace {

bool allDigits(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// The "flags:" line of /proc/PID/fdinfo/FD, in octal.
bool fdWritable(const std::string& fdinfo) {
    std::ifstream in(fdinfo);
    std::string key;
    while (in >> key) {
        if (key == "flags:") {
            std::string value;
            in >> value;
            long flags = std::strtol(value.c_str(), nullptr, 8);
            return (flags & O_ACCMODE) != O_RDONLY;
        }
    }
    return false;
}

bool lockedByOthers(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool folderForbidsDelete(const std::filesystem::path& host, const struct stat& file) {
    auto folder = host.parent_path();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return true;
    struct stat dir;
    if (::stat(folder.c_str(), &dir) != 0) return true;
    uid_t me = ::geteuid();
    // In a sticky folder only the file's or the folder's owner may delete.
    return (dir.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && dir.st_uid != me;
}

// Whether any process, this one included, has the file open for writing, asked of the kernel:
// a read lease is granted only while no descriptor anywhere writes to the file. nullopt where
// no lease can be had (a file we do not own, a file system without leases, leases turned off).
std::optional<bool> openForWritingAnywhere(const std::filesystem::path& host, dev_t device, ino_t inode) {
    const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<bool> writing;
    struct stat st;
    // Another process opening the file for writing while the lease is held breaks it, and the
    // kernel tells the holder by a signal: SIGURG, which is ignored unless a handler is set.
    if (::fstat(fd, &st) == 0 && st.st_dev == device && st.st_ino == inode && ::fcntl(fd, F_SETSIG, SIGURG) == 0) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            writing = false;
        } else if (errno == EAGAIN) {
            writing = true;
        }
    }
    ::close(fd);
    return writing;
}

}  // namespace

bool openForWritingElsewhere(dev_t device, ino_t inode) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    const std::string self = std::to_string(::getpid());
    bool found = false;
    while (!found) {
        dirent* p = ::readdir(proc);
        if (!p) break;
        if (!allDigits(p->d_name) || self == p->d_name) continue;
        std::string base = std::string("/proc/") + p->d_name;
        DIR* fds = ::opendir((base + "/fd").c_str());
        if (!fds) continue;
        while (dirent* f = ::readdir(fds)) {
            if (!allDigits(f->d_name)) continue;
            struct stat st;
            if (::stat((base + "/fd/" + f->d_name).c_str(), &st) != 0) continue;
            if (st.st_dev == device && st.st_ino == inode && fdWritable(base + "/fdinfo/" + f->d_name)) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return found;
}

BusyReason hostBusyReason(const std::filesystem::path& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? BusyReason::Missing : BusyReason::CannotOpen;
    if (!S_ISREG(st.st_mode)) return BusyReason::CannotOpen;
    int fd = ::open(host.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return BusyReason::CannotOpen;
    bool locked = lockedByOthers(fd);
    ::close(fd);
    if (locked) return BusyReason::Locked;
    // The lease answers for every process at once; only when some descriptor writes to the file
    // (perhaps one of ours) or no lease can be had are the other processes' descriptors read.
    if (openForWritingAnywhere(host, st.st_dev, st.st_ino).value_or(true) &&
        openForWritingElsewhere(st.st_dev, st.st_ino))
        return BusyReason::OpenForWriting;
    if (folderForbidsDelete(host, st)) return BusyReason::FolderForbidsDelete;
    return BusyReason::Free;
}

const char* busyReasonText(BusyReason r) {
    switch (r) {
        case BusyReason::Free: return "free";
        case BusyReason::Missing: return "no such file";
        case BusyReason::CannotOpen: return "cannot be opened for reading and writing";
        case BusyReason::Locked: return "locked by another program";
        case BusyReason::OpenForWriting: return "open for writing in another program";
        case BusyReason::FolderForbidsDelete: return "its folder forbids deleting it";
    }
    return "busy";
}

}  // namespace vb::fs
