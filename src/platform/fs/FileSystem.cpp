// Queries, listings, attributes and the busy test. The operations that change files are in
// FileWrites.cpp.
#include "platform/fs/FileSystem.h"

#include "platform/fs/BusyTest.h"
#include "platform/fs/FolderIndex.h"
#include "platform/fs/HostIo.h"
#include "platform/fs/IoSeam.h"
#include "platform/fs/Wildcard.h"
#include "platform/text/BasicText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <ctime>

namespace vb::fs {

FileSystem::FileSystem(DriveMap& drives) : drives_(drives) {}

bool FileSystem::fail(std::string text) {
    error_ = std::move(text);
    return false;
}

// Such a path cannot resolve, and fails before it is parsed: the recorder's folders are asked
// for several times a second while no recorder is plugged in.
bool FileSystem::onUnpluggedDrive(std::string_view path) {
    if (path.size() < 2 || path[1] != ':' || drives_.presentRoot(path[0])) return false;
    error_.assign(path).append(": the drive or share is not ready");  // in the text's own room
    return true;
}

std::optional<ResolvedPath> FileSystem::resolve(std::string_view path) {
    drives_.refreshMounts();
    if (onUnpluggedDrive(path)) return std::nullopt;
    auto parsed = parseLogicalPath(path);
    if (!parsed) {
        fail("\"" + std::string(path) + "\" is not a valid path");
        return std::nullopt;
    }
    if (parsed->isRoot()) {
        auto r = resolvePath(drives_, *parsed);
        if (!r) fail(parsed->text() + ": the drive or share is not ready");
        return r;
    }
    if (resolutionScopes_ == 0) {
        auto folder = keptFolder(parsed->parent());
        auto r = folder ? resolveChild(*folder, parsed->name()) : resolvePath(drives_, *parsed);
        if (!r) fail(parsed->text() + ": the drive or share is not ready");
        return r;
    }
    const LogicalPath folder = parsed->parent();
    const std::string key = folder.text();
    auto kept = resolvedFolders_.find(key);
    if (kept == resolvedFolders_.end()) {
        bool plain = false;
        auto r = resolvePath(drives_, folder, &plain);
        // A folder that does not exist yet, or is reached through a link, is resolved each time.
        if (!r || !plain) {
            r = resolvePath(drives_, *parsed);
            if (!r) fail(parsed->text() + ": the drive or share is not ready");
            return r;
        }
        kept = resolvedFolders_.emplace(key, std::move(*r)).first;
    }
    auto r = resolveChild(kept->second, parsed->name());
    if (!r) fail(parsed->text() + ": the drive or share is not ready");
    return r;
}

// A kept folder holds while its drive or share has the same root, the kernel reports no entry
// created, removed or renamed on its way, and the folder is still the same one.
bool FileSystem::stillHolds(const KeptFolder& k) const {
    const LogicalPath& folder = k.folder.logical;
    const bool sameRoot = folder.kind == LogicalPath::Kind::Share
                              ? drives_.shareRoot(folder.server, folder.share) == k.folder.root
                              : drives_.presentAt(folder.letter, k.folder.root);
    struct stat st;
    return sameRoot && folderindex::unchanged(k.way) && ::stat(k.folder.host.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_dev == k.dev && st.st_ino == k.ino;
}

const ResolvedPath* FileSystem::keptFolderAsWritten(const std::string& text) {
    auto it = keptFolders_.find(text);
    if (it == keptFolders_.end()) return nullptr;
    if (stillHolds(it->second)) return &it->second.folder;
    keptFolders_.erase(it);
    return nullptr;
}

std::optional<ResolvedPath> FileSystem::keptFolder(const LogicalPath& folder) {
    const std::string key = folder.text();
    if (const ResolvedPath* kept = keptFolderAsWritten(key)) return *kept;
    bool plain = false;
    auto r = resolvePath(drives_, folder, &plain);
    if (!r || !plain) return std::nullopt;  // missing, or reached through a link: resolved whole
    // Each name on the way marked in its folder, then the folder resolved again: a change
    // before a mark shows in the second resolution, one after it in the mark.
    KeptFolder k;
    std::filesystem::path on = r->root;
    for (const std::string& component : r->logical.components) {
        auto m = folderindex::mark(on, component);
        if (!m) return r;
        k.way.push_back(std::move(*m));
        on /= component;
    }
    auto again = resolvePath(drives_, folder, &plain);
    struct stat st;
    if (!again || !plain || again->host != r->host || ::stat(r->host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    k.folder = *r;
    k.dev = st.st_dev;
    k.ino = st.st_ino;
    if (keptFolders_.size() >= 256) keptFolders_.clear();
    keptFolders_.emplace(key, std::move(k));
    return r;
}

FileSystem::ResolutionScope::ResolutionScope(FileSystem& files) : files_(files) { ++files_.resolutionScopes_; }

FileSystem::ResolutionScope::~ResolutionScope() {
    if (--files_.resolutionScopes_ == 0) files_.forgetResolvedFolders();
}

void FileSystem::notify(FileEvent::Kind kind, const LogicalPath& path) {
    if (observer_) observer_(FileEvent{kind, path.text()});
}

std::optional<std::filesystem::path> FileSystem::hostPath(std::string_view path) {
    auto r = resolve(path);
    if (!r) return std::nullopt;
    return r->host;
}

std::optional<std::string> FileSystem::logicalPath(const std::filesystem::path& host) {
    drives_.refreshMounts();
    return logicalPathOf(drives_, host);
}

namespace {

// stat() of a resolved path; nullopt when it does not exist.
std::optional<struct stat> statOf(const std::filesystem::path& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return std::nullopt;
    return st;
}

}  // namespace

// Whether the path names an existing entry of the wanted kinds (ordinary file, folder).
bool FileSystem::existsAs(std::string_view path, bool file, bool folder, const char* missing) {
    auto r = resolve(path);
    if (!r) return false;
    auto st = statOf(r->host);
    bool found = st && ((file && S_ISREG(st->st_mode)) || (folder && S_ISDIR(st->st_mode)));
    if (!found) return fail(r->logical.text() + missing);
    return true;
}

bool FileSystem::fileExists(std::string_view path) { return existsAs(path, true, false, ": no such file"); }
bool FileSystem::folderExists(std::string_view path) { return existsAs(path, false, true, ": no such folder"); }
bool FileSystem::exists(std::string_view path) { return existsAs(path, true, true, ": not found"); }

std::optional<std::vector<std::string>> FileSystem::listFiles(std::string_view folder, std::string_view pattern,
                                                              unsigned include) {
    return list(folder, false, pattern, include);
}

std::optional<std::vector<std::string>> FileSystem::listFolders(std::string_view folder, unsigned include) {
    return list(folder, true, "*", include);
}

std::string FileSystem::listingKey(const std::filesystem::path& host, std::string_view pattern, unsigned include) {
    std::string key = host.string();
    key += '\0';
    key += pattern;
    key += '\0';
    key += std::to_string(include);
    return key;
}

// A folder listed again and again is found through its kept resolution, which the kernel's
// reports keep current, rather than name by name; written as the program writes its folders, it
// is not even parsed again.
const ResolvedPath* FileSystem::keptListingFolder(std::string_view folder) {
    if (resolutionScopes_ > 0) return nullptr;
    drives_.refreshMounts();
    if (onUnpluggedDrive(folder)) return nullptr;
    if (const ResolvedPath* kept = keptFolderAsWritten(std::string(folder))) return kept;
    auto parsed = parseLogicalPath(folder);
    if (!parsed || parsed->isRoot() || !keptFolder(*parsed)) return nullptr;
    return keptFolderAsWritten(parsed->text());
}

std::optional<std::uint64_t> FileSystem::listingVersion(std::string_view folder, std::string_view pattern,
                                                        unsigned include) {
    std::optional<ResolvedPath> resolved;
    const ResolvedPath* r = keptListingFolder(folder);
    if (!r && (resolved = resolve(folder))) r = &*resolved;
    if (!r) return std::nullopt;
    const std::filesystem::path& host = r->host;
    const auto generation = folderindex::generation(host);
    if (!generation) return std::nullopt;
    auto it = listed_.find(listingKey(host, pattern, include));
    if (it == listed_.end() || it->second != *generation) return std::nullopt;
    return generation;
}

namespace {

// A link counts by what it leads to inside the drive: a folder, an ordinary file or nothing.
unsigned char linkedKind(const ResolvedPath& folder, const std::string& name) {
    struct stat st;
    if (!staysInside(folder.root, folder.host / name) || ::stat((folder.host / name).c_str(), &st) != 0)
        return DT_UNKNOWN;
    return S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
}

}  // namespace

std::optional<std::vector<std::string>> FileSystem::list(std::string_view folder, bool folders,
                                                         std::string_view pattern, unsigned include) {
    std::optional<ResolvedPath> resolved;
    const ResolvedPath* r = keptListingFolder(folder);
    if (!r && (resolved = resolve(folder))) r = &*resolved;
    if (!r) return std::nullopt;
    const unsigned hiddenMarks = Attr::Hidden | Attr::System;
    const bool hideMarked = (include & hiddenMarks) != hiddenMarks;
    const unsigned char wantedKind = folders ? DT_DIR : DT_REG;
    // Hidden by its name or its marks, unless such files are asked for.
    auto hidden = [&](const std::string& name, std::optional<unsigned> marks) {
        if (!hideMarked) return false;
        unsigned a = name[0] == '.' ? Attr::Hidden : 0u;
        if (!(a & ~include)) a |= marks ? *marks : readMarks(r->host / name);
        return (a & hiddenMarks & ~include) != 0;
    };

    // From the folder's index, where the kernel keeps it up to date: already in listing order.
    const auto takes = [&](const std::string& name) { return isSafeName(name) && matchesWildcard(pattern, name); };
    // Asked before the listing: a change while it is made then counts as one after it.
    const auto generation = folderindex::generation(r->host);
    if (auto indexed = folderindex::entries(r->host, takes, hideMarked)) {
        std::vector<std::string> names;
        bool linked = false;
        for (auto& e : *indexed) {
            linked = linked || e.kind == DT_LNK;
            const unsigned char kind = e.kind == DT_LNK ? linkedKind(*r, e.name) : e.kind;
            if (kind != wantedKind || hidden(e.name, e.marks)) continue;
            names.push_back(std::move(e.name));
        }
        // What a link leads to may change unreported: such a listing is no listing to keep.
        if (generation && !linked && !folders) {
            if (listed_.size() >= 64) listed_.clear();
            listed_[listingKey(r->host, pattern, include)] = *generation;
        }
        return names;
    }

    DIR* dir = ::opendir(r->host.c_str());
    if (!dir) {
        fail(r->logical.text() + ": " + host::errnoText(errno));
        return std::nullopt;
    }
    const int fd = ::dirfd(dir);
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (!takes(name)) continue;
        // The kind from the listing itself where the file system gives it; one stat where it
        // does not, and for links.
        unsigned char kind = e->d_type;
        if (kind == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            kind = static_cast<unsigned char>(IFTODT(st.st_mode));
        }
        if (kind == DT_LNK) kind = linkedKind(*r, name);
        if (kind != wantedKind || hidden(name, std::nullopt)) continue;
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    // Sorted by the lower-cased name, then the exact name; the keys made once each.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& n : names) keyed.emplace_back(text::LCase(n), std::move(n));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
    return names;
}

std::optional<std::uint64_t> FileSystem::fileLength(std::string_view path) {
    auto r = resolve(path);
    if (!r) return std::nullopt;
    auto st = statOf(r->host);
    if (!st || !S_ISREG(st->st_mode)) {
        fail(r->logical.text() + ": no such file");
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st->st_size);
}

std::optional<FileTime> FileSystem::lastModified(std::string_view path) {
    auto r = resolve(path);
    if (!r) return std::nullopt;
    auto st = statOf(r->host);
    if (!st) {
        fail(r->logical.text() + ": not found");
        return std::nullopt;
    }
    std::tm tm{};
    if (!localtime_r(&st->st_mtim.tv_sec, &tm)) {
        fail(r->logical.text() + ": the file time cannot be read");
        return std::nullopt;
    }
    return FileTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::optional<FileStamp> FileSystem::fileStamp(std::string_view path) {
    auto r = resolve(path);
    if (!r) return std::nullopt;
    auto st = statOf(r->host);
    if (!st || !S_ISREG(st->st_mode)) {
        fail(r->logical.text() + ": no such file");
        return std::nullopt;
    }
    return FileStamp{static_cast<std::uint64_t>(st->st_size),
                     static_cast<std::int64_t>(st->st_mtim.tv_sec) * 1000000000 + st->st_mtim.tv_nsec};
}

std::optional<std::uint64_t> FileSystem::freeSpace(std::string_view path) {
    auto r = resolve(path);
    if (!r) return std::nullopt;
    // The nearest existing folder on the way to the root, as a subfolder may be a mount.
    auto probe = r->host;
    while (!statOf(probe) && probe != r->root && probe.has_parent_path()) probe = probe.parent_path();
    if (writeRefused(r->host)) return 0;
    struct statvfs vfs;
    if (::statvfs(probe.c_str(), &vfs) != 0) {
        fail(r->logical.text() + ": " + host::errnoText(errno));
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

bool FileSystem::drivePresent(char letter) {
    drives_.refreshMounts();
    const std::filesystem::path* root = drives_.presentRoot(letter);
    if (!root) return fail(std::string(1, letter) + ": no drive answers to this letter");
    auto st = statOf(*root);
    if (!st || !S_ISDIR(st->st_mode)) return fail(std::string(1, letter) + ": the drive's folder is missing");
    return true;
}

std::optional<DriveType> FileSystem::driveType(char letter) {
    if (!drivePresent(letter)) return std::nullopt;
    return drives_.drive(letter)->type;
}

std::optional<unsigned> FileSystem::getAttributes(std::string_view path) {
    auto r = resolve(path);
    if (!r) return std::nullopt;
    return readAttributes(r->host, error_);
}

bool FileSystem::setAttributes(std::string_view path, unsigned attributes) {
    auto r = resolve(path);
    if (!r) return false;
    return writeAttributes(r->host, attributes, error_);
}

bool FileSystem::isFileBusy(std::string_view path) { return fileHold(path) != FileHold::Free; }

FileHold FileSystem::fileHold(std::string_view path) {
    auto r = resolve(path);
    if (!r) return FileHold::Free;
    if (linksOutOfItsFolder(r->host)) {
        error_ = r->logical.text() + ": a link out of its folder";
        return FileHold::LinkedElsewhere;
    }
    auto st = statOf(r->host);
    if (!st) {
        fail(r->logical.text() + ": no such file");
        return FileHold::Free;
    }
    if (ioSeam().held(r->logical)) {
        error_ = r->logical.text() + ": held by another program";
        return FileHold::InUse;
    }
    if (isReadOnly(r->host)) {
        error_ = r->logical.text() + ": read-only";
        return FileHold::ReadOnly;
    }
    BusyReason why = hostBusyReason(r->host);
    if (why == BusyReason::Free || why == BusyReason::Missing) return FileHold::Free;
    error_ = r->logical.text() + ": " + busyReasonText(why);
    // A file that cannot be opened for writing sits on a write-protected medium or is not ours
    // to write; one that cannot be deleted sits in a folder that forbids it; a lock or a writer
    // is another program at work.
    switch (why) {
        case BusyReason::Locked:
        case BusyReason::OpenForWriting: return FileHold::InUse;
        case BusyReason::FolderForbidsDelete: return FileHold::CannotRemove;
        default: return FileHold::ReadOnly;
    }
}

std::optional<std::string> FileSystem::readWholeFile(std::string_view path) {
    auto r = resolve(path);
    if (!r) return std::nullopt;
    auto st = statOf(r->host);
    if (!st || !S_ISREG(st->st_mode)) {
        fail(r->logical.text() + ": no such file");
        return std::nullopt;
    }
    return host::readWhole(r->host, error_);
}

}  // namespace vb::fs
