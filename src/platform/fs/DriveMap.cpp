/*
 * Resolves drive letters and shares to host folders from three tables: explicit letters, shares,
 * and mounted volumes with the letters remembered for them. An explicit mapping wins over a volume
 * wherever both could claim a letter. Lookups read the tables as they stand; only refresh and
 * refreshMounts look at the drives file and the mounts again, so a caller that wants current
 * answers calls one of them first. A changed drives file is loaded into a separate map and taken
 * over only when it passes the checks, which keeps a bad edit from disturbing a running program.
 */
#include "platform/fs/DriveMap.h"

#include "platform/fs/HostIo.h"
#include "platform/fs/LogicalPath.h"
#include "platform/text/BasicText.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace vb::fs {

namespace {

// The index into explicit_: 'D' and 'd' both give 3, anything but a letter gives -1, which callers
// must test before indexing. The cast to unsigned char is needed because tolower is undefined for
// negative values.
int slotOf(char letter) {
    auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(letter)));
    return (c >= 'a' && c <= 'z') ? c - 'a' : -1;
}

// An empty HOME counts as unset. The password entry comes next, and "/" is the last resort, so the
// result is never empty for want of HOME.
std::filesystem::path homeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback.
std::filesystem::path xdgFolder(const char* variable, const char* fallbackBelowHome) {
    // A relative or empty value is passed over, not resolved against the current folder.
    if (const char* v = std::getenv(variable); v && *v == '/') return v;
    return homeFolder() / fallbackBelowHome;
}

// "\\server\share" -> {server, share}; nothing after the share.
std::optional<std::pair<std::string, std::string>> splitSharePrefix(std::string_view prefix) {
    // A path with components below the share is refused, so a mapping stands for a whole share.
    auto p = parseLogicalPath(prefix);
    if (!p || p->kind != LogicalPath::Kind::Share || !p->components.empty()) return std::nullopt;
    return std::make_pair(p->server, p->share);
}

bool isCdRomFsType(std::string_view t) { return t == "iso9660" || t == "udf"; }

}  // namespace

// save writes these names and parseDriveType compares against them, so changing one makes existing
// drives files unreadable.
const char* driveTypeName(DriveType t) {
    switch (t) {
        case DriveType::Removable: return "removable";
        case DriveType::Fixed: return "fixed";
        case DriveType::Network: return "network";
        case DriveType::CdRom: return "cdrom";
    }
    return "fixed";
}

namespace {
// True when the path names something that is there but is no folder (a file, a device). A
// folder not made yet is no fault: a recorder's or a fresh drive c's comes later.
bool namesNoFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}
}  // namespace

// A new DriveType must be added to this list as well, or load will refuse the name that save
// writes for it.
std::optional<DriveType> parseDriveType(std::string_view name) {
    for (DriveType t : {DriveType::Removable, DriveType::Fixed, DriveType::Network, DriveType::CdRom})
        if (text::IEquals(name, driveTypeName(t))) return t;
    return std::nullopt;
}

DriveMap::DriveMap() = default;
DriveMap::~DriveMap() = default;
DriveMap::DriveMap(DriveMap&&) noexcept = default;
DriveMap& DriveMap::operator=(DriveMap&&) noexcept = default;

std::filesystem::path DriveMap::configFile() {
    // This value is used as it stands, even when relative, unlike the XDG folders.
    if (const char* v = std::getenv("VOXBRIDGE_DRIVES"); v && *v) return v;
    return xdgFolder("XDG_CONFIG_HOME", ".config") / "voxbridge" / "drives";
}

std::filesystem::path DriveMap::defaultDriveC() {
    return xdgFolder("XDG_DATA_HOME", ".local/share") / "voxbridge" / "c";
}

DriveMap DriveMap::defaults() {
    DriveMap m;
    m.mapDrive('c', defaultDriveC(), DriveType::Fixed);
    m.discoverMounts(MountDiscovery{});
    return m;
}

std::optional<DriveMap> DriveMap::fromConfig(std::string& error) {
    auto file = configFile();
    // Stamped before it is read: an edit made meanwhile is taken in at the first refresh.
    const FileStamp stamp = stampOf(file);
    DriveMap m;
    if (!stamp.exists) {
        m = defaults();
    } else if (!m.load(file, error)) {
        return std::nullopt;
    }
    // Set after load, because load replaces the whole map, the followed file included. A file that
    // does not exist yet is followed too: once it is created its stamp differs and refresh takes
    // it in.
    m.followed_ = file;
    m.followedStamp_ = stamp;
    return m;
}

// A failed stat gives the default stamp, with exists false. Change time and inode are kept beside
// size and modification time, so an edit that restores the old time or a file renamed into place
// is still noticed. Times are in nanoseconds: 5 s and 20 ns become 5000000020.
DriveMap::FileStamp DriveMap::stampOf(const std::filesystem::path& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) return {};
    return {true, static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec,
            static_cast<unsigned long long>(st.st_ino)};
}

// The file is not loaded here; its present state becomes the baseline. The stamp must be taken
// before the path is moved from.
void DriveMap::follow(std::filesystem::path file) {
    followedStamp_ = stampOf(file);
    followed_ = std::move(file);
}

void DriveMap::refresh() {
    if (!followed_.empty()) {
        FileStamp now = stampOf(followed_);
        if (!(now == followedStamp_)) {
            // Stored before the file is tried, so a refused file is reported once and not at each
            // refresh. A file that vanishes is stamped as well, so its return counts as a change.
            followedStamp_ = now;
            if (now.exists) takeInFollowedFile();
        }
    }
    refreshMounts();
}

// Takes over the explicit letters, the shares and whether volumes are discovered. The mounted
// volumes and their remembered letters stay, so an edit of the file does not reshuffle the volumes
// without need.
void DriveMap::takeInFollowedFile() {
    std::string error;
    DriveMap fresh;
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "Voxbridge: the drive map %s was not taken in, the drives stay as they were: %s\n",
                     followed_.c_str(), why.c_str());
    };
    if (!fresh.load(followed_, error)) {
        // The error names the file first; the lines that break the rules follow it.
        auto lines = error.find('\n');
        // refuse prints the path itself, so the first line is cut off. The line break stays at the
        // front, which puts each problem on a line of its own.
        refuse(lines == std::string::npos ? error : error.substr(lines));
        return;
    }
    auto c = fresh.drive('c');
    auto ownC = drive('c');
    if (!c) {
        refuse("it gives no drive c");
        return;
    }
    // Only the root is compared, in normal form: "/x/../c" equals "/c". The type and presence of
    // drive c may change.
    if (ownC && c->root.lexically_normal() != ownC->root.lexically_normal()) {
        refuse("drive c cannot move while the program runs (restart it to use " + c->root.string() + ")");
        return;
    }
    // The presence flags come along, so a drive plugged or unplugged through setPresent goes back
    // to what the file says.
    explicit_ = fresh.explicit_;
    shares_ = std::move(fresh.shares_);
    // discoverMounts forgets the remembered letters, so it is called only when discovery is
    // switched on or off. Otherwise assignLetters is enough: it moves volumes off letters the file
    // now claims and gives freed ones to volumes without a letter.
    if (fresh.discovering() != discovering()) discoverMounts(fresh.discovery_);
    else assignLetters();
}

// Builds a new map from the lines and replaces this one at the end, only if no line was faulty.
// Problems are gathered instead of stopping at the first, so the error lists them all with their
// line numbers.
bool DriveMap::load(const std::filesystem::path& file, std::string& error) {
    auto bytes = host::readWhole(file, error);
    if (!bytes) return false;
    DriveMap m;
    bool discover = true;
    std::istringstream in(*bytes);
    std::string line;
    std::vector<std::string> problems;
    // Line numbers start at 1, so 0 here and in shareLine means not seen yet.
    std::array<int, 26> letterLine{};
    std::map<std::string, int> shareLine;
    for (int number = 1; std::getline(in, line); ++number) {
        // The comment sign counts anywhere in the line, even inside a folder name, which is why
        // save refuses such folders.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = text::Trim(text::Replace(line, "\r", ""));
        if (line.empty()) continue;
        auto bad = [&](const std::string& why) { problems.push_back("line " + std::to_string(number) + ": " + why); };
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        // The folder is the remainder of the line, so it may hold spaces: "f removable absent
        // /srv/my rec" leaves "absent /srv/my rec" here.
        std::string rest;
        std::getline(words, rest);
        rest = text::Trim(rest);
        // When the line occurs more than once, the last valid one counts.
        if (text::IEquals(first, "automount")) {
            if (!rest.empty() || !(text::IEquals(second, "on") || text::IEquals(second, "off")))
                bad("expected automount on or off");
            else discover = text::IEquals(second, "on");
            continue;
        }
        if (text::IEquals(first, "share")) {
            if (rest.empty() || rest[0] != '/') {
                bad("expected share \\\\SERVER\\SHARE /absolute/folder");
            } else if (namesNoFolder(rest)) {
                bad(rest + " is not a folder");
            } else if (!m.mapShare(second, rest)) {
                bad("malformed share " + second);
            } else {
                // Keyed in lower case, as shares match without regard to case. A repeated share
                // has already replaced the first in m, but the recorded problem makes the load
                // fail and m is dropped.
                int& seen = shareLine[text::LCase(second)];
                if (seen) bad("the share " + second + " is mapped already on line " + std::to_string(seen));
                else seen = number;
            }
            continue;
        }
        auto type = parseDriveType(second);
        if (first.size() != 1 || slotOf(first[0]) < 0 || !type) {
            bad("expected LETTER TYPE [absent] FOLDER");
            continue;
        }
        bool present = true;
        // This cannot be mistaken for a folder, since a folder must begin with "/". The word
        // alone, with no folder after it, fails the next check.
        if (text::IStartsWith(rest, "absent ")) {
            present = false;
            rest = text::Trim(rest.substr(7));
        }
        if (rest.empty() || rest[0] != '/') {
            bad("the folder must be an absolute path");
            continue;
        }
        if (namesNoFolder(rest)) {
            bad(rest + " is not a folder");
            continue;
        }
        int& seen = letterLine[static_cast<std::size_t>(slotOf(first[0]))];
        if (seen) {
            bad("drive " + text::LCase(first) + " is mapped already on line " + std::to_string(seen));
            continue;
        }
        seen = number;
        m.mapDrive(first[0], rest, *type, present);
    }
    if (!problems.empty()) {
        error = file.string();
        for (const auto& p : problems) error += "\n  " + p;
        return false;
    }
    // Done after the last line, so volumes get only letters no line has claimed, wherever in the
    // file those lines stand.
    if (discover) m.discoverMounts(MountDiscovery{});
    *this = std::move(m);
    return true;
}

// Writes what load can read back: explicit letters in order, shares, and automount on or off.
// Discovered volumes and their letters are left out, as are the places searched for mounts. The
// text is complete before the file is touched, so a folder that cannot be written leaves the old
// file alone.
bool DriveMap::save(const std::filesystem::path& file, std::string& error) const {
    std::string out = "# Voxbridge drive map: LETTER TYPE [absent] FOLDER, share \\\\SERVER\\SHARE FOLDER\n";
    // A line break would split the entry and "#" would cut it short when loaded again.
    auto representable = [](const std::filesystem::path& p) {
        const std::string& s = p.native();
        return p.is_absolute() && s.find_first_of("\r\n#") == std::string::npos;
    };
    for (int i = 0; i < 26; ++i) {
        const auto& d = explicit_[static_cast<size_t>(i)];
        if (!d) continue;
        if (!representable(d->root)) {
            error = "folder cannot be written to the drives file: " + d->root.string();
            return false;
        }
        out += std::string(1, static_cast<char>('a' + i)) + " " + driveTypeName(d->type) +
               (d->present ? " " : " absent ") + d->root.string() + "\n";
    }
    for (const auto& s : shares_) {
        if (!representable(s.root)) {
            error = "folder cannot be written to the drives file: " + s.root.string();
            return false;
        }
        out += "share \\\\" + s.server + "\\" + s.share + " " + s.root.string() + "\n";
    }
    out += discovery_ ? "automount on\n" : "automount off\n";
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, the write below fails and
    // reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    return host::writeAtomically(file, out, error);
}

// A character that is no letter is ignored. A volume holding the letter gives way: with one at d,
// mapping d explicitly moves it to the next free letter, such as e.
void DriveMap::mapDrive(char letter, std::filesystem::path root, DriveType type, bool present) {
    int slot = slotOf(letter);
    if (slot < 0) return;
    explicit_[static_cast<size_t>(slot)] = Drive{std::move(root), type, present};
    assignLetters();
}

void DriveMap::unmapDrive(char letter) {
    int slot = slotOf(letter);
    if (slot < 0) return;
    explicit_[static_cast<size_t>(slot)].reset();
    // A discovered volume loses the letter too. If still mounted, it has none until assignLetters
    // next runs.
    std::erase_if(letterOf_, [&](const auto& kv) { return slotOf(kv.second) == slot; });
}

bool DriveMap::setPresent(char letter, bool present) {
    int slot = slotOf(letter);
    if (slot < 0 || !explicit_[static_cast<size_t>(slot)]) return false;
    explicit_[static_cast<size_t>(slot)]->present = present;
    return true;
}

bool DriveMap::mapShare(std::string_view prefix, std::filesystem::path root) {
    auto parts = splitSharePrefix(prefix);
    if (!parts) return false;
    // Dropping the old entry first keeps one entry per share, with the spelling given last.
    unmapShare(prefix);
    shares_.push_back({parts->first, parts->second, std::move(root)});
    return true;
}

void DriveMap::unmapShare(std::string_view prefix) {
    auto parts = splitSharePrefix(prefix);
    if (!parts) return;
    std::erase_if(shares_, [&](const Share& s) {
        return text::IEquals(s.server, parts->first) && text::IEquals(s.share, parts->second);
    });
}

// Starts over: remembered letters are forgotten, so volumes may come back under others. With
// nullopt the watch is gone, refreshMounts returns at once and no volume is left.
void DriveMap::discoverMounts(std::optional<MountDiscovery> where) {
    discovery_ = std::move(where);
    mounted_.clear();
    letterOf_.clear();
    watch_ = discovery_ ? std::make_unique<MountWatch>(discovery_->mountsFile) : nullptr;
    refreshMounts();
}

// mounted_ is rebuilt from the current mounts while letterOf_ is kept, so an unmounted volume
// turns absent but holds its letter for when it returns.
void DriveMap::refreshMounts() {
    if (!watch_ || !watch_->changed()) return;
    mounted_.clear();
    std::error_code ec;
    for (const auto& e : watch_->read()) {
        auto point = e.mountPoint.lexically_normal();
        auto parent = point.parent_path();
        bool below = false;
        for (const auto& r : discovery_->roots) {
            auto root = r.lexically_normal();
            // With the root /media, /media/STICK passes by its parent and /media/u/STICK by its
            // parent's parent; /media/u/STICK/sub is too deep.
            if (parent == root || (parent.parent_path() == root && parent != root)) below = true;
        }
        if (below && std::filesystem::is_directory(point, ec)) mounted_[point] = e.fsType;
    }
    assignLetters();
}

void DriveMap::assignLetters() {
    // A remembered letter that an explicit mapping has since taken is given up.
    std::erase_if(letterOf_,
                  [&](const auto& kv) { return explicit_[static_cast<size_t>(slotOf(kv.second))].has_value(); });
    for (const auto& [point, type] : mounted_) {
        if (letterOf_.count(point)) continue;
        // Letters of absent volumes count as taken. With d explicit and e remembered, a new volume
        // gets f. When nothing up to z is free it stays without a letter and is tried again at the
        // next call.
        for (char l = 'd'; l <= 'z'; ++l) {
            bool taken =
                explicit_[static_cast<size_t>(l - 'a')].has_value() ||
                std::any_of(letterOf_.begin(), letterOf_.end(), [&](const auto& kv) { return kv.second == l; });
            if (!taken) {
                letterOf_[point] = l;
                break;
            }
        }
    }
}

// Expects a lower-case letter. The file-system type is known only while the volume is mounted, so
// an unmounted disc is given as Removable.
std::optional<Drive> DriveMap::discoveredDrive(char letter) const {
    for (const auto& [point, l] : letterOf_) {
        if (l != letter) continue;
        auto m = mounted_.find(point);
        bool present = m != mounted_.end();
        DriveType type = present && isCdRomFsType(m->second) ? DriveType::CdRom : DriveType::Removable;
        return Drive{point, type, present};
    }
    return std::nullopt;
}

std::optional<Drive> DriveMap::drive(char letter) const {
    int slot = slotOf(letter);
    if (slot < 0) return std::nullopt;
    // An explicit drive is returned even when absent; there is no falling back to a volume.
    if (explicit_[static_cast<size_t>(slot)]) return explicit_[static_cast<size_t>(slot)];
    return discoveredDrive(static_cast<char>('a' + slot));
}

bool DriveMap::mappedExplicitly(char letter) const {
    const int slot = slotOf(letter);
    return slot >= 0 && explicit_[static_cast<size_t>(slot)].has_value();
}

// The pointer leads into the map's own tables, so it must not be kept across a call that changes
// mappings or letters. The order of lookup is the same as in drive.
const std::filesystem::path* DriveMap::presentRoot(char letter) const {
    const int slot = slotOf(letter);
    if (slot < 0) return nullptr;
    if (const auto& mapped = explicit_[static_cast<size_t>(slot)]) return mapped->present ? &mapped->root : nullptr;
    const char discovered = static_cast<char>('a' + slot);
    for (const auto& [point, l] : letterOf_)
        if (l == discovered) return mounted_.count(point) > 0 ? &point : nullptr;
    return nullptr;
}

bool DriveMap::presentAt(char letter, const std::filesystem::path& root) const {
    const std::filesystem::path* present = presentRoot(letter);
    // The paths are compared as written, without resolving "..": "/x/../c" does not match "/c".
    return present && *present == root;
}

std::optional<std::filesystem::path> DriveMap::shareRoot(std::string_view server, std::string_view share) const {
    for (const auto& s : shares_)
        if (text::IEquals(s.server, server) && text::IEquals(s.share, share)) return s.root;
    return std::nullopt;
}

// Drives come first, from A to Z, then shares in the order they were mapped. A drive's logical
// name ends in a backslash and a share's does not, which matters when a relative path is appended.
std::vector<DriveMap::Root> DriveMap::roots() const {
    std::vector<Root> out;
    for (char l = 'a'; l <= 'z'; ++l) {
        auto d = drive(l);
        if (d && d->present) out.push_back({std::string(1, static_cast<char>(std::toupper(l))) + ":\\", d->root});
    }
    for (const auto& s : shares_) out.push_back({"\\\\" + s.server + "\\" + s.share, s.root});
    return out;
}

}  // namespace vb::fs
