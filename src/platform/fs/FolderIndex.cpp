#include "platform/fs/FolderIndex.h"

#include "platform/fs/Attributes.h"
#include "platform/text/BasicText.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace vb::fs::folderindex {

namespace {

// Folder times closer than this to the clock may still change within their tick (FAT keeps
// two-second times).
constexpr long long kSettleNanos = 2'500'000'000LL;
// Folders indexed at once; past this the oldest indexes are dropped.
constexpr std::size_t kMaxFolders = 64;
// Names whose last change an index remembers.
constexpr std::size_t kMaxChanged = 4096;
// What the kernel is asked to report of an indexed folder.
constexpr std::uint32_t kReported =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// Local file systems, where every change, whoever makes it, passes the kernel that reports it.
// A network file system's server does not report the changes other machines make.
bool reportsEveryChange(const std::filesystem::path& folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    switch (static_cast<std::uint32_t>(fs.f_type)) {
        case 0xEF53u:      // ext2, ext3, ext4
        case 0x58465342u:  // xfs
        case 0x9123683Eu:  // btrfs
        case 0xF2F52010u:  // f2fs
        case 0x01021994u:  // tmpfs
        case 0x794C7630u:  // overlayfs
        case 0x4D44u:      // FAT
        case 0x2011BAB0u:  // exFAT
            return true;
        default: return false;
    }
}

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

using Key = std::pair<dev_t, ino_t>;
Key keyOf(const Stamp& s) { return {s.dev, s.ino}; }

struct Item {
    std::string name;
    unsigned char kind = DT_UNKNOWN;
    std::optional<unsigned> marks;
};

std::uint64_t generations = 0;

struct Index {
    Stamp stamp;
    int watch = -1;  // kept up to date by the kernel's reports when >= 0
    std::uint64_t made = ++generations;
    std::uint64_t generation = made;  // taken anew at every change a report brings
    // lower-cased name -> the generation of its last change reported; dropped past kMaxChanged
    std::unordered_map<std::string, std::uint64_t> changed;
    unsigned long long used = 0;
    // lower-cased name -> every spelling present, in byte order
    std::map<std::string, std::vector<Item>> names;

    Item* item(const std::string& name) {
        auto it = names.find(text::LCase(name));
        if (it == names.end()) return nullptr;
        for (Item& i : it->second)
            if (i.name == name) return &i;
        return nullptr;
    }
    void add(const std::string& name, unsigned char kind) {
        auto& v = names[text::LCase(name)];
        auto at =
            std::lower_bound(v.begin(), v.end(), name, [](const Item& i, const std::string& n) { return i.name < n; });
        if (at != v.end() && at->name == name) *at = Item{name, kind, {}};  // replaced: asked afresh
        else v.insert(at, Item{name, kind, {}});
    }
    void remove(const std::string& name) {
        auto it = names.find(text::LCase(name));
        if (it == names.end()) return;
        std::erase_if(it->second, [&](const Item& i) { return i.name == name; });
        if (it->second.empty()) names.erase(it);
    }
    std::optional<std::string> find(const std::string& name) const {
        auto it = names.find(text::LCase(name));
        if (it == names.end() || it->second.empty()) return std::nullopt;
        return it->second.front().name;
    }
};

std::mutex mutex;
std::map<Key, Index> indexes;
std::unordered_map<int, Key> byWatch;
unsigned long long useCounter = 0;
int reports = -2;  // the inotify descriptor; -2 not made yet, -1 none to be had
// Set in a child process: the descriptor it inherited shares its reports with the parent's, so
// the child makes its own.
volatile bool forked = false;

void leaveParentsReports() {
    forked = false;
    for (auto it = indexes.begin(); it != indexes.end();) {
        auto next = std::next(it);
        if (it->second.watch >= 0) indexes.erase(it);  // the parent's watches stay the parent's
        it = next;
    }
    byWatch.clear();
    if (reports >= 0) ::close(reports);
    reports = -2;
}

void drop(std::map<Key, Index>::iterator it) {
    if (it->second.watch >= 0) {
        ::inotify_rm_watch(reports, it->second.watch);
        byWatch.erase(it->second.watch);
    }
    indexes.erase(it);
}

void dropWatched() {
    for (auto it = indexes.begin(); it != indexes.end();) {
        auto next = std::next(it);
        if (it->second.watch >= 0) drop(it);
        it = next;
    }
}

void apply(const inotify_event& e) {
    if (e.mask & IN_Q_OVERFLOW) {
        dropWatched();
        return;
    }
    auto w = byWatch.find(e.wd);
    if (w == byWatch.end()) return;
    auto it = indexes.find(w->second);
    if (it == indexes.end()) return;
    if (e.mask & IN_IGNORED) {  // the watch is gone already
        byWatch.erase(w);
        indexes.erase(it);
        return;
    }
    if (e.mask & (IN_DELETE_SELF | IN_UNMOUNT)) {
        drop(it);
        return;
    }
    if (e.len == 0 || e.name[0] == '\0') return;  // the folder itself
    Index& index = it->second;
    const std::string name = e.name;
    const bool added = e.mask & (IN_CREATE | IN_MOVED_TO), removed = e.mask & (IN_DELETE | IN_MOVED_FROM);
    if (added || removed) {
        if (added) index.add(name, (e.mask & IN_ISDIR) ? DT_DIR : DT_UNKNOWN);
        else index.remove(name);
        if (index.changed.size() >= kMaxChanged) {  // every mark taken so far no longer holds
            index.changed.clear();
            index.made = ++generations;
        }
        index.changed[text::LCase(name)] = ++generations;
    } else if (e.mask & IN_ATTRIB)
        if (Item* i = index.item(name)) i->marks.reset();
    index.generation = ++generations;
}

// Takes every report waiting, so the watched indexes say what the folders hold now.
void drainReports() {
    if (forked) leaveParentsReports();
    if (reports < 0) return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(reports, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (const char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            apply(*e);
            p += sizeof(inotify_event) + e->len;
        }
    }
}

std::optional<Index> readIndex(const std::filesystem::path& folder, const Stamp& stamp) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    struct stat st;
    if (::fstat(::dirfd(dir), &st) != 0 || st.st_dev != stamp.dev || st.st_ino != stamp.ino) {
        ::closedir(dir);  // the name leads to another folder now
        return std::nullopt;
    }
    Index index;
    index.stamp = stamp;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        index.add(name, e->d_type);
    }
    ::closedir(dir);
    return index;
}

bool settled(const Stamp& stamp) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanosOf(now) - stamp.mtime > kSettleNanos;
}

Index& keep(const Key& key, Index index) {
    if (auto it = indexes.find(key); it != indexes.end()) drop(it);
    if (indexes.size() >= kMaxFolders) {
        auto oldest = indexes.begin();
        for (auto it = indexes.begin(); it != indexes.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        drop(oldest);
    }
    index.used = ++useCounter;
    if (index.watch >= 0) byWatch[index.watch] = key;
    return indexes[key] = std::move(index);
}

// The kept index of the folder stamped so, if it is still valid; an invalid one is dropped.
Index* valid(const Stamp& stamp) {
    auto it = indexes.find(keyOf(stamp));
    if (it == indexes.end()) return nullptr;
    if (it->second.watch < 0 && !(it->second.stamp == stamp)) {
        drop(it);
        return nullptr;
    }
    it->second.used = ++useCounter;
    return &it->second;
}

// A new index the kernel keeps us told about; nullptr where it reports no changes to the folder.
Index* watched(const std::filesystem::path& folder, const Stamp& stamp) {
    if (!reportsEveryChange(folder)) return nullptr;
    if (reports == -2) {
        static std::once_flag once;
        std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, [] { forked = true; }); });
        reports = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (reports < 0) return nullptr;
    // Watched before it is read: a change during the read is reported.
    const int watch = ::inotify_add_watch(reports, folder.c_str(), kReported);
    if (watch < 0) return nullptr;
    if (auto other = byWatch.find(watch); other != byWatch.end()) {
        // The same folder under an index of another key: that one is out of date.
        if (auto it = indexes.find(other->second); it != indexes.end()) indexes.erase(it);
        byWatch.erase(other);
    }
    auto index = readIndex(folder, stamp);
    if (!index) {
        ::inotify_rm_watch(reports, watch);
        return nullptr;
    }
    index->watch = watch;
    return &keep(keyOf(stamp), std::move(*index));
}

unsigned char kindOf(const struct stat& st) { return static_cast<unsigned char>(IFTODT(st.st_mode)); }

// The kernel-reported index of `folder`, read now when there is none yet; nullptr where the
// folder is gone or its changes are not reported. Called with the mutex held.
Index* reportedIndex(const std::filesystem::path& folder, Stamp& stamp) {
    drainReports();
    auto current = stampOf(folder);
    if (!current) return nullptr;
    stamp = *current;
    Index* index = valid(stamp);
    if (index && index->watch < 0) return nullptr;
    return index ? index : watched(folder, stamp);
}

}  // namespace

std::optional<std::string> findInsensitive(const std::filesystem::path& folder, const std::string& name) {
    std::lock_guard lock(mutex);
    drainReports();
    auto stamp = stampOf(folder);
    if (!stamp) return std::nullopt;
    if (Index* index = valid(*stamp)) return index->find(name);
    if (Index* index = watched(folder, *stamp)) return index->find(name);
    // Whether the time is settled is judged before the folder is read: a change during the
    // read then shows as a later time.
    const bool keepIt = settled(*stamp);
    auto index = readIndex(folder, *stamp);
    if (!index) return std::nullopt;
    auto found = index->find(name);
    if (keepIt) keep(keyOf(*stamp), std::move(*index));
    return found;
}

std::optional<std::vector<Entry>> entries(const std::filesystem::path& folder,
                                          const std::function<bool(const std::string&)>& wanted, bool withMarks) {
    std::lock_guard lock(mutex);
    Stamp stamp;
    Index* index = reportedIndex(folder, stamp);
    if (!index) return std::nullopt;
    std::vector<Entry> out;
    for (auto& [lower, items] : index->names) {
        for (Item& item : items) {
            if (!wanted(item.name)) continue;
            if (item.kind == DT_UNKNOWN) {
                struct stat st;
                if (::lstat((folder / item.name).c_str(), &st) != 0) continue;  // gone; its report is on its way
                item.kind = kindOf(st);
            }
            Entry entry{item.name, item.kind, std::nullopt};
            // A link's marks are its target's, which this folder's reports do not cover.
            if (withMarks && (item.kind == DT_REG || item.kind == DT_DIR)) {
                if (!item.marks) item.marks = readMarks(folder / item.name);
                entry.marks = item.marks;
            }
            out.push_back(std::move(entry));
        }
    }
    return out;
}

std::optional<std::uint64_t> generation(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex);
    drainReports();
    auto stamp = stampOf(folder);
    if (!stamp) return std::nullopt;
    Index* index = valid(*stamp);
    if (!index || index->watch < 0) return std::nullopt;
    return index->generation;
}

std::optional<Mark> mark(const std::filesystem::path& folder, const std::string& name) {
    std::lock_guard lock(mutex);
    Stamp stamp;
    if (!reportedIndex(folder, stamp)) return std::nullopt;
    return Mark{stamp.dev, stamp.ino, text::LCase(name), generations};
}

bool unchanged(const std::vector<Mark>& marks) {
    std::lock_guard lock(mutex);
    drainReports();
    for (const Mark& m : marks) {
        auto it = indexes.find(Key{m.dev, m.ino});
        if (it == indexes.end() || it->second.watch < 0 || it->second.made > m.generation) return false;
        auto c = it->second.changed.find(m.name);
        if (c != it->second.changed.end() && c->second > m.generation) return false;
    }
    return true;
}

Before beforeChange(const std::filesystem::path& folder) {
    Before b{folder, false};
    std::lock_guard lock(mutex);
    if (forked) leaveParentsReports();
    auto stamp = stampOf(folder);
    if (!stamp) return b;
    auto it = indexes.find(keyOf(*stamp));
    if (it == indexes.end()) return b;
    b.current = it->second.watch >= 0 || it->second.stamp == *stamp;
    if (!b.current) drop(it);
    return b;
}

void noteChange(const Before& before, const std::string& name, bool created) {
    std::lock_guard lock(mutex);
    if (forked) leaveParentsReports();
    auto stamp = stampOf(before.folder);
    if (!stamp) return;
    auto it = indexes.find(keyOf(*stamp));
    if (it == indexes.end() || it->second.watch >= 0) return;  // a watched index hears of it anyway
    if (!before.current) {
        drop(it);
        return;
    }
    if (created) it->second.add(name, DT_UNKNOWN);
    else it->second.remove(name);
    it->second.stamp = *stamp;
}

void forget(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex);
    if (forked) leaveParentsReports();
    auto stamp = stampOf(folder);
    if (!stamp) return;
    if (auto it = indexes.find(keyOf(*stamp)); it != indexes.end()) drop(it);
}

}  // namespace vb::fs::folderindex
