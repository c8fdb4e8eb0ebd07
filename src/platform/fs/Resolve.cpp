/*
 * Maps logical paths to host paths below a drive's or share's root, and host paths back to logical
 * ones. Going down, each component takes the spelling the disk has, and a path that passes a
 * symbolic link is accepted only if staysInside finds its real place under the root. Names that do
 * not exist yet are kept as given, so a result does not prove that the file exists. logicalPathOf
 * goes the other way, choosing among the map's roots.
 */
#include "platform/fs/Resolve.h"

#include "platform/fs/FolderIndex.h"

#include "platform/text/BasicText.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace vb::fs {

namespace {

std::optional<std::filesystem::path> hostRootOf(const DriveMap& map, const LogicalPath& p) {
    std::optional<std::filesystem::path> root;
    if (p.kind == LogicalPath::Kind::Drive) {
        if (const std::filesystem::path* present = map.presentRoot(p.letter)) root = *present;
    } else {
        root = map.shareRoot(p.server, p.share);
    }
    // A root that is not an absolute folder would resolve against the working directory.
    if (!root || !root->is_absolute()) return std::nullopt;
    struct stat st;
    // stat() follows links, so a root may itself be a link to a folder; staysInside resolves the
    // root too before it compares.
    if (::stat(root->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return root;
}

struct Entry {
    std::string name;
    bool link = false;
};

// The entry of `folder` that `name` stands for: exact first, else the first case-insensitive
// match in byte order; nullopt when there is none. One lstat for an exact name.
std::optional<Entry> findEntry(const std::filesystem::path& folder, const std::string& name) {
    struct stat st;
    if (::lstat((folder / name).c_str(), &st) == 0) return Entry{name, S_ISLNK(st.st_mode)};
    auto found = folderindex::findInsensitive(folder, name);
    if (!found) return std::nullopt;
    return Entry{*found, ::lstat((folder / *found).c_str(), &st) == 0 && S_ISLNK(st.st_mode)};
}

// Compares whole components, so "/media/usb2" is not within "/media/usb". Both paths must be
// resolved already, as links and dots are not followed here.
bool isWithin(const std::filesystem::path& root, const std::filesystem::path& p) {
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) continue;  // a trailing separator of the root
        if (q == p.end() || *q != *r) return false;
    }
    return true;
}

}  // namespace

bool staysInside(const std::filesystem::path& root, const std::filesystem::path& p) {
    std::error_code ec;
    auto realRoot = std::filesystem::canonical(root, ec);
    if (ec) return false;
    // weakly_canonical accepts a path whose tail does not exist, so the place of a file yet to be
    // created can be judged. A path that cannot be resolved counts as outside.
    auto realPath = std::filesystem::weakly_canonical(p, ec);
    if (ec) return false;
    return isWithin(realRoot, realPath);
}

bool linksOutOfItsFolder(const std::filesystem::path& host) {
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    std::error_code ec;
    const auto folder = std::filesystem::canonical(host.parent_path(), ec);
    // With the folder unresolved the two places cannot be compared, so the link counts as leading
    // out.
    if (ec) return true;
    // A link to nothing is no file at all: it is listed nowhere, and its copy fails.
    const auto target = std::filesystem::canonical(host, ec);
    if (ec) return false;
    // A link to a folder or a device counts as leading out wherever it lies. For a regular file,
    // "x.wav" linking to "y.wav" beside it gives false, and to "../b/y.wav" true.
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    return target.parent_path() != folder;
}

std::optional<ResolvedPath> resolvePath(const DriveMap& map, const LogicalPath& path, bool* plainFolder) {
    // Set first, so that the early returns leave it false.
    if (plainFolder) *plainFolder = false;
    auto root = hostRootOf(map, path);
    if (!root) return std::nullopt;
    ResolvedPath out{*root, *root, path};
    bool missing = false;
    bool linked = false;
    // The loop respells the copy in `out`, not the caller's path. After the first missing name
    // nothing below can exist, so the rest is appended without lookups: with only "dss" on disk,
    // "DSS\New\a.wav" becomes "dss/New/a.wav".
    for (auto& component : out.logical.components) {
        if (!missing) {
            if (auto found = findEntry(out.host, component)) {
                component = std::move(found->name);
                linked = linked || found->link;
            } else {
                missing = true;
            }
        }
        out.host /= component;
    }
    // The parser has folded "..", so only a link can lead out of the root. One check of the full
    // path covers all links passed, and paths without links are spared its cost.
    if (linked && !staysInside(*root, out.host)) return std::nullopt;
    // True when every component was found and none is a link, so for a bare root too; whether the
    // last one is a folder is not asked.
    if (plainFolder) *plainFolder = !missing && !linked;
    return out;
}

// Looks up one name only, relying on `folder` having been resolved before. `name` must be a single
// component, as nothing here parses it.
std::optional<ResolvedPath> resolveChild(const ResolvedPath& folder, const std::string& name) {
    ResolvedPath out = folder;
    std::string spelt = name;
    bool linked = false;
    if (auto found = findEntry(folder.host, name)) {
        spelt = std::move(found->name);
        linked = found->link;
    }
    out.host /= spelt;
    out.logical.components.push_back(std::move(spelt));
    if (linked && !staysInside(folder.root, out.host)) return std::nullopt;
    return out;
}

std::optional<ResolvedPath> resolvePath(const DriveMap& map, std::string_view path) {
    auto p = parseLogicalPath(path);
    if (!p) return std::nullopt;
    return resolvePath(map, *p);
}

std::optional<std::string> logicalPathOf(const DriveMap& map, const std::filesystem::path& host) {
    std::error_code ec;
    auto target = std::filesystem::weakly_canonical(std::filesystem::absolute(host, ec), ec);
    if (ec) return std::nullopt;
    std::optional<std::string> best;
    size_t bestDepth = 0;
    for (const auto& r : map.roots()) {
        auto realRoot = std::filesystem::weakly_canonical(r.host, ec);
        // A root that cannot be resolved is passed over, and the others still get their turn.
        if (ec || !isWithin(realRoot, target)) continue;
        size_t depth = static_cast<size_t>(std::distance(realRoot.begin(), realRoot.end()));
        // Roots may nest, and the deepest wins: for "/media/usb/a.wav", a root "/media/usb" (depth
        // 3, counting "/") beats "/media" (depth 2). At equal depth the earlier root stays.
        if (best && depth <= bestDepth) continue;
        std::string text = r.logical;
        auto rel = target.lexically_relative(realRoot);
        for (const auto& part : rel) {
            // The relative path of the root itself is ".", which adds nothing, so the root's own
            // logical text is the answer.
            if (part.empty() || part == ".") continue;
            if (!text.empty() && text.back() != '\\') text += '\\';
            text += part.string();
        }
        best = text;
        bestDepth = depth;
    }
    return best;
}

}  // namespace vb::fs
