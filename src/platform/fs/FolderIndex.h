#pragma once
// A case-insensitive index of the names in a folder, so a lookup of a name that is not there
// (or not in that spelling) does not read the whole folder every time, and a listing of a
// folder that holds many files does not ask after each of them again.
//
// On a local file system the kernel reports every change to an indexed folder, whoever makes
// it (inotify): names created, removed or renamed, and each entry's attributes changed. The
// index follows those reports and stays valid as long as they come; a lost report (the queue
// overflowed) drops every index. Such an index also serves listings: each entry's kind and
// stored marks are asked once and kept until a report says they changed.
//
// Where no reports come (a network file system, no watch to be had), an index serves lookups
// only, and stays valid while its folder's modification time, device and inode are unchanged.
// File times are coarse (a clock tick, two seconds on FAT), so an index read while the
// folder's time is that recent is used once and not kept: a change later in the same tick
// would leave the time as it was. The program's own changes keep a valid index up to date
// (noteChange), as they may well fall in the tick of the change before them.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vb::fs::folderindex {

// The entry whose name equals `name` without regard to case, the first in byte order; nullopt
// when there is none or the folder cannot be read.
std::optional<std::string> findInsensitive(const std::filesystem::path& folder, const std::string& name);

struct Entry {
    std::string name;
    unsigned char kind = 0;         // DT_REG, DT_DIR, DT_LNK ...: what lstat says the entry is
    std::optional<unsigned> marks;  // hidden, system and archive as stored (readMarks), when asked
                                    // for; never for a link, whose marks are its target's
};
// The entries of the folder that `wanted` takes by name ("." and ".." never offered), by
// lower-cased name, then exact name. nullopt where the folder cannot be read or the kernel
// reports no changes to it: the caller then reads the folder itself.
std::optional<std::vector<Entry>> entries(const std::filesystem::path& folder,
                                          const std::function<bool(const std::string&)>& wanted, bool withMarks);

// A number that stays the same exactly as long as the folder's kernel-reported index does (no
// two states of any indexes share one): what was listed under it still holds. nullopt where
// the folder has no such index (yet), or cannot be read.
std::optional<std::uint64_t> generation(const std::filesystem::path& folder);

// One entry's name in a folder, at one moment.
struct Mark {
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;  // lower-cased
    std::uint64_t generation = 0;
};
// nullopt where the folder cannot be read or the kernel reports no changes to it.
std::optional<Mark> mark(const std::filesystem::path& folder, const std::string& name);
// True while no entry of a marked folder whose name equals the marked name without regard to
// case has been created, removed or renamed since the mark, as the kernel reports, whoever
// made the change.
bool unchanged(const std::vector<Mark>& marks);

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
