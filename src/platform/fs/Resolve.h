#pragma once
// Logical path -> host path through a drive map, and back.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/DriveMap.h"
#include "platform/fs/LogicalPath.h"

namespace vb::fs {

struct ResolvedPath {
    std::filesystem::path host;  // where the path lives; its tail may not exist yet
    std::filesystem::path root;  // the host folder of its drive or share
    // The same logical path with every existing component spelt as on disk (the letter stays
    // as written); components that do not exist stay as written.
    LogicalPath logical;
};

// Components resolve without regard to case: an exact match first, else the first of the
// case-insensitive matches in byte order. nullopt when the path is malformed, its letter is
// unmapped or not present, its share unknown, its root folder missing, or a link on the way
// leads out of the drive.
// `plainFolder`, when given, tells whether every component exists and none is a link: such a
// resolution can stand as the folder of resolveChild.
std::optional<ResolvedPath> resolvePath(const DriveMap& map, const LogicalPath& path, bool* plainFolder = nullptr);
std::optional<ResolvedPath> resolvePath(const DriveMap& map, std::string_view path);

// One more component below `folder`, a plain folder resolved before, resolved as resolvePath
// would resolve it.
std::optional<ResolvedPath> resolveChild(const ResolvedPath& folder, const std::string& name);

// The logical path of a host path below a present drive or a share ("C:\Norvane\x.dss");
// the innermost mapped root wins, the first letter among equals.
std::optional<std::string> logicalPathOf(const DriveMap& map, const std::filesystem::path& host);

// True when `p` (made absolute and with links followed as far as it exists) lies in `root`.
bool staysInside(const std::filesystem::path& root, const std::filesystem::path& p);

// True when the entry `host` is a symbolic link to anything but an ordinary file of the very
// folder it is an entry of (another folder of the drive, a file elsewhere). A link that leads
// nowhere is none: no file is there to take or to leave.
bool linksOutOfItsFolder(const std::filesystem::path& host);

}  // namespace vb::fs
