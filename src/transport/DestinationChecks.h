#pragma once
// The two checks the transport pass makes of a destination before it delivers into it: room on
// its drive, and a folder that takes a new file and lets it go again.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "frame/Program.h"
#include "platform/fs/FileSystem.h"

namespace vb::transport {

// Free bytes on the drive named "X:"; nullopt when the drive cannot be asked.
using FreeSpaceQuery = std::function<std::optional<std::uint64_t>(const std::string& TargetDrive)>;

// The drive map's answer: free space of the host folder behind the letter.
FreeSpaceQuery DriveFreeSpace(fs::FileSystem& files);

// EnoughFreeSpace: at least RequiredBytes free (equal is enough); false when the drive cannot
// be asked at all.
bool CheckDriveFreeSpace(const FreeSpaceQuery& freeSpace, double RequiredBytes, const std::string& TargetDrive);

// Writes the local test file anew, copies it into `folder` (ending in "\") and deletes the
// copy again; leaves InaccessiblePath empty on success and `folder` on any failure.
void TestDestinationPath(frame::Program& program, const std::string& folder);

}  // namespace vb::transport
