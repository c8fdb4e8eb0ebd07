#pragma once
// A case-insensitive index of the names in a folder, so a lookup of a name that is not there
// (or not in that spelling) does not read the whole folder every time.
//
// An index stays valid while its folder's modification time, device and inode are unchanged.
// File times are coarse (a clock tick, two seconds on FAT), so an index read while the
// folder's time is that recent is used once and not kept: a change later in the same tick
// would leave the time as it was. The program's own changes keep a valid index up to date
// (noteChange), as they may well fall in the tick of the change before them.
#include <filesystem>
#include <optional>
#include <string>

namespace vb::fs::folderindex {

// The entry whose name equals `name` without regard to case, the first in byte order; nullopt
// when there is none or the folder cannot be read.
std::optional<std::string> findInsensitive(const std::filesystem::path& folder, const std::string& name);

// Taken before the program creates, removes or renames an entry of `folder`, and handed to
// noteChange after it.
struct Before {
    std::filesystem::path folder;
    bool current = false;  // an index of the folder was valid right before the change
};
Before beforeChange(const std::filesystem::path& folder);
// `created`: the entry `name` exists now, else it is gone. A change to an index that was not
// valid before it drops that index.
void noteChange(const Before& before, const std::string& name, bool created);
// Drops the index of a folder (a change of unknown extent).
void forget(const std::filesystem::path& folder);

}  // namespace vb::fs::folderindex
