/*
 * Holds a non-blocking exclusive flock on a lock file, with the open descriptor as both the lock
 * and its state. acquire stores it in fd_ only once flock has succeeded, and release, which the
 * destructor also calls, closes it and puts -1 back.
 */
#include "platform/system/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vb::sys {

std::filesystem::path InstanceLock::defaultPath() {
    if (const char* p = std::getenv("VOXBRIDGE_LOCK"); p && *p) return p;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        return std::filesystem::path(run) / "voxbridge.lock";
    return std::filesystem::temp_directory_path() / ("voxbridge-" + std::to_string(getuid()) + ".lock");
}

InstanceLock::InstanceLock(std::filesystem::path path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() { release(); }

bool InstanceLock::acquire() {
    if (fd_ >= 0) return true;
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = "cannot open " + path_.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error_ = errno == EWOULDBLOCK ? "another instance is running" : std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    error_.clear();
    return true;
}

// The file stays on disk: unlinking it would let a newcomer lock a fresh file while another
// process still holds the old one.
void InstanceLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace vb::sys
