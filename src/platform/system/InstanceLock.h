#pragma once
// One running instance per user: an advisory lock on a file in the user's runtime folder.
// The operating system releases the lock when the process dies, so a crash never leaves a
// stale lock behind.
#include <filesystem>
#include <string>

namespace vb::sys {

class InstanceLock {
public:
    // The lock file: VOXBRIDGE_LOCK if set, else $XDG_RUNTIME_DIR/voxbridge.lock, else a
    // per-user name in the temporary folder.
    static std::filesystem::path defaultPath();

    explicit InstanceLock(std::filesystem::path path = defaultPath());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object now holds the lock; false when another process holds it (or the
    // file cannot be opened, which is reported by error()).
    bool acquire();
    void release();
    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace vb::sys
