#pragma once
// Which host folder stands for each drive letter and network share the program names.
//
// Letters are mapped explicitly (from the drives file, or in code by tests and the scenario
// runner), and removable volumes the desktop mounts under /media or /run/media get the free
// letters from d on, so a recorder plugged into the machine shows up as a drive.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/Mounts.h"

namespace vb::fs {

enum class DriveType { Removable, Fixed, Network, CdRom };

struct Drive {
    std::filesystem::path root;
    DriveType type = DriveType::Fixed;
    bool present = true;  // false: unplugged, or no medium; the drive is not ready
};

// Where removable volumes are looked for: a mount point directly below a root, or one level
// further down (/media/USER/NAME).
struct MountDiscovery {
    std::filesystem::path mountsFile = "/proc/self/mounts";
    std::vector<std::filesystem::path> roots = {"/media", "/run/media"};
};

class DriveMap {
public:
    DriveMap();  // nothing mapped, no discovery
    ~DriveMap();
    DriveMap(DriveMap&&) noexcept;
    DriveMap& operator=(DriveMap&&) noexcept;

    // VOXBRIDGE_DRIVES, else $XDG_CONFIG_HOME/voxbridge/drives (~/.config/voxbridge/drives).
    static std::filesystem::path configFile();
    // $XDG_DATA_HOME/voxbridge/c (~/.local/share/voxbridge/c).
    static std::filesystem::path defaultDriveC();
    // Drive c, fixed, at defaultDriveC(); removable volumes discovered.
    static DriveMap defaults();
    // The drives file when there is one, else defaults(); nullopt and `error` when the file
    // cannot be read or holds a line that is not understood. The map follows the file (below).
    static std::optional<DriveMap> fromConfig(std::string& error);

    // Follows `file` from now on: refresh() takes in each later change of it. A file that
    // cannot be loaded, that gives no drive c or moves drive c leaves the map as it was, and
    // standard error says why; a file that goes away leaves it as it was too.
    void follow(std::filesystem::path file);
    // Takes in a changed followed file, then mounts and unmounts; cheap when nothing changed.
    void refresh();

    // Lines (# starts a comment):
    //   c fixed /home/u/.local/share/voxbridge/c
    //   f removable absent /srv/recorder      (absent: starts unplugged)
    //   share \\server\share /mnt/x
    //   automount off                          (no letters for /media volumes)
    // Replaces every mapping; on failure the map is unchanged.
    bool load(const std::filesystem::path& file, std::string& error);
    bool save(const std::filesystem::path& file, std::string& error) const;

    void mapDrive(char letter, std::filesystem::path root, DriveType type, bool present = true);
    void unmapDrive(char letter);
    // Plug or unplug a drive; false when the letter has no explicit mapping.
    bool setPresent(char letter, bool present);
    // prefix is "\\SERVER\SHARE"; matched without regard to case. False when malformed.
    bool mapShare(std::string_view prefix, std::filesystem::path root);
    void unmapShare(std::string_view prefix);

    void discoverMounts(std::optional<MountDiscovery> where);
    bool discovering() const { return discovery_.has_value(); }
    // Takes in mounts and unmounts since the last look; cheap when nothing changed.
    void refreshMounts();

    // The mapping of a letter (either case), explicit or discovered, present or not.
    std::optional<Drive> drive(char letter) const;
    // Whether the letter is mapped explicitly, present or not: a drive that stays in the machine
    // while its medium comes and goes, as a card reader's or a CD drive's does. A discovered
    // volume that is unmounted has gone with its device.
    bool mappedExplicitly(char letter) const;
    // The root of drive `letter` (either case) when it is present, else null; asks without
    // copying the drive.
    const std::filesystem::path* presentRoot(char letter) const;
    // Whether drive `letter` is present with its root at `root`.
    bool presentAt(char letter, const std::filesystem::path& root) const;
    std::optional<std::filesystem::path> shareRoot(std::string_view server, std::string_view share) const;

    struct Root {
        std::string logical;  // "C:\" or "\\server\share"
        std::filesystem::path host;
    };
    // Every present drive and every share, for turning host paths back into logical ones.
    std::vector<Root> roots() const;

private:
    struct Share {
        std::string server, share;
        std::filesystem::path root;
    };
    std::optional<Drive> discoveredDrive(char letter) const;
    void assignLetters();

    std::array<std::optional<Drive>, 26> explicit_{};
    std::vector<Share> shares_;
    std::optional<MountDiscovery> discovery_;
    std::unique_ptr<MountWatch> watch_;
    std::map<std::filesystem::path, std::string> mounted_;  // mount point -> file-system type
    std::map<std::filesystem::path, char> letterOf_;        // kept across replugs

    // The followed file and what it was when last looked at.
    struct FileStamp {
        bool exists = false;
        long long size = 0, mtimeNs = 0, ctimeNs = 0;
        unsigned long long inode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const std::filesystem::path& file);
    void takeInFollowedFile();
    std::filesystem::path followed_;
    FileStamp followedStamp_;
};

const char* driveTypeName(DriveType t);  // "fixed", "removable", "network", "cdrom"
std::optional<DriveType> parseDriveType(std::string_view name);

}  // namespace vb::fs
