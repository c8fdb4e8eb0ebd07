#pragma once
// The kernel's mount table, read so that removable volumes the desktop mounts under /media
// and /run/media can be given drive letters.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vb::fs {

struct MountEntry {
    std::string device;
    std::filesystem::path mountPoint;
    std::string fsType;
};

// Parses the /proc/self/mounts format, decoding the octal escapes (\040 for a blank).
std::vector<MountEntry> parseMounts(std::string_view text);

// Watches one mounts file. For a /proc mounts file the kernel flags every change, so
// changed() costs one poll(); any other file (a test's fake list) counts as changed always.
class MountWatch {
public:
    explicit MountWatch(std::filesystem::path file);
    ~MountWatch();
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

    bool changed();
    // The current entries; an unreadable file gives none.
    std::vector<MountEntry> read();

private:
    std::filesystem::path file_;
    int fd_ = -1;  // held open only for a /proc file, whose changes poll() reports
    bool readOnce_ = false;
    std::chrono::steady_clock::time_point lastAsked_{};
};

}  // namespace vb::fs
