#include "platform/fs/FolderIndex.h"

#include "platform/text/BasicText.h"

#include <dirent.h>
#include <sys/stat.h>

#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vb::fs::folderindex {

namespace {

// Folder times closer than this to the clock may still change within their tick (FAT keeps
// two-second times).
constexpr long long kSettleNanos = 2'500'000'000LL;
// Folders indexed at once; past this the oldest indexes are dropped.
constexpr std::size_t kMaxFolders = 64;

long long nanosOf(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    long long mtime = 0;
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stampOf(const std::filesystem::path& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, nanosOf(st.st_mtim)};
}

struct Index {
    Stamp stamp;
    unsigned long long used = 0;
    // lower-cased name -> every spelling present, in byte order
    std::unordered_map<std::string, std::vector<std::string>> names;

    void add(const std::string& name) {
        auto& v = names[text::LCase(name)];
        auto at = std::lower_bound(v.begin(), v.end(), name);
        if (at == v.end() || *at != name) v.insert(at, name);
    }
    void remove(const std::string& name) {
        auto it = names.find(text::LCase(name));
        if (it == names.end()) return;
        std::erase(it->second, name);
        if (it->second.empty()) names.erase(it);
    }
    std::optional<std::string> find(const std::string& name) const {
        auto it = names.find(text::LCase(name));
        if (it == names.end() || it->second.empty()) return std::nullopt;
        return it->second.front();
    }
};

std::mutex mutex;
std::unordered_map<std::string, Index> indexes;
unsigned long long useCounter = 0;

std::optional<Index> readIndex(const std::filesystem::path& folder, const Stamp& stamp) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    Index index;
    index.stamp = stamp;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        index.add(name);
    }
    ::closedir(dir);
    return index;
}

bool settled(const Stamp& stamp) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanosOf(now) - stamp.mtime > kSettleNanos;
}

void keep(const std::string& key, Index index) {
    if (indexes.size() >= kMaxFolders && !indexes.count(key)) {
        auto oldest = indexes.begin();
        for (auto it = indexes.begin(); it != indexes.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        indexes.erase(oldest);
    }
    index.used = ++useCounter;
    indexes[key] = std::move(index);
}

}  // namespace

std::optional<std::string> findInsensitive(const std::filesystem::path& folder, const std::string& name) {
    auto stamp = stampOf(folder);
    if (!stamp) return std::nullopt;
    std::lock_guard lock(mutex);
    const std::string key = folder.string();
    if (auto it = indexes.find(key); it != indexes.end()) {
        if (it->second.stamp == *stamp) {
            it->second.used = ++useCounter;
            return it->second.find(name);
        }
        indexes.erase(it);
    }
    // Whether the time is settled is judged before the folder is read: a change during the
    // read then shows as a later time.
    const bool keepIt = settled(*stamp);
    auto index = readIndex(folder, *stamp);
    if (!index) return std::nullopt;
    auto found = index->find(name);
    if (keepIt) keep(key, std::move(*index));
    return found;
}

Before beforeChange(const std::filesystem::path& folder) {
    Before b{folder, false};
    std::lock_guard lock(mutex);
    auto it = indexes.find(folder.string());
    if (it == indexes.end()) return b;
    auto stamp = stampOf(folder);
    b.current = stamp && *stamp == it->second.stamp;
    if (!b.current) indexes.erase(it);
    return b;
}

void noteChange(const Before& before, const std::string& name, bool created) {
    std::lock_guard lock(mutex);
    auto it = indexes.find(before.folder.string());
    if (it == indexes.end()) return;
    auto stamp = stampOf(before.folder);
    if (!before.current || !stamp) {
        indexes.erase(it);
        return;
    }
    if (created) it->second.add(name);
    else it->second.remove(name);
    it->second.stamp = *stamp;
}

void forget(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex);
    indexes.erase(folder.string());
}

}  // namespace vb::fs::folderindex
