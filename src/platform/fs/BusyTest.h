#pragma once
// Whether another program still holds a file. Linux has no share modes, so "held" is put
// together from what can be seen: the file cannot be opened read-write, another process holds
// an advisory lock on it or has it open for writing, or its folder forbids deleting it.
#include <filesystem>

namespace vb::fs {

enum class BusyReason { Free, Missing, CannotOpen, Locked, OpenForWriting, FolderForbidsDelete };

BusyReason hostBusyReason(const std::filesystem::path& host);

// Scans /proc/*/fd for a descriptor of another process on this device and inode whose open
// mode allows writing. Processes we may not look into are not seen.
bool openForWritingElsewhere(dev_t device, ino_t inode);

const char* busyReasonText(BusyReason r);

}  // namespace vb::fs
