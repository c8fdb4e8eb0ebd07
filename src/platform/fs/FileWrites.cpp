// The operations that create, replace, move and delete files and folders.
#include "platform/fs/FileSystem.h"

#include "platform/fs/FolderIndex.h"
#include "platform/fs/HostIo.h"
#include "platform/fs/IoSeam.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace vb::fs {

namespace {

// Carries out changes to files and folders through POSIX calls, after resolving logical names to
// host paths and checking what stands there. A file copy runs from its checks into copyResolved,
// which picks either a quick write in place or a temporary file that is verified and then renamed
// over the target; moves fall back on the same path when a rename cannot cross devices. The folder
// index is shared state: its position is taken before a change, then the change is noted on
// success or the index is forgotten on failure. Listeners are told of file events only after the
// disk and the index agree.
std::optional<struct stat> lstatOf(const std::filesystem::path& host) {
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0) return std::nullopt;
    return st;
}

// Follows links, unlike lstatOf, so a link counts as whatever it leads to and a dangling link
// looks like nothing at all. Checks that must see the link itself need lstatOf.
std::optional<struct stat> statOf(const std::filesystem::path& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return std::nullopt;
    return st;
}

bool isFolder(const std::filesystem::path& host) {
    auto st = statOf(host);
    return st && S_ISDIR(st->st_mode);
}

// Loops because write may take only part of the data: if 4 of 10 bytes go out, the next round
// starts 4 bytes on with 6 left. A signal's interruption is retried, and a write of zero bytes
// counts as failure so the loop cannot spin.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The buffer of the read-and-write copy, kept for the next copy: a fresh 256 KiB for every
// file is a large share of a small file's cost.
std::vector<char>& copyBuffer() {
    // One buffer per thread, so copies running on different threads do not overwrite each other's
    // bytes. It still holds the previous copy's data; only the count returned by the latest read
    // is meaningful.
    static thread_local std::vector<char> buffer(256 * 1024);
    return buffer;
}

// Copies what is left of `in` into `out` in the kernel, without passing the bytes through
// us, up to `expected` bytes in all. Returns false on a real error (errno set); a file system
// that cannot copy this way leaves the rest to the caller's own reads and writes.
bool copyInKernel(int in, int out, std::uint64_t expected, std::uint64_t& copied) {
    while (copied < expected) {
        // The null offsets make the kernel use and advance both descriptors' own positions, so
        // plain reads and writes can carry on exactly where this stops.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(expected - copied), 0);
        if (n < 0 && errno == EINTR) continue;
        // These mean that this way of copying is not available here, not that the copy has failed.
        // Some bytes may already be across, and `copied` holds how many.
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF ||
                      errno == ETXTBSY))
            return true;
        if (n < 0) return false;
        if (n == 0) return true;  // the end, or a file system that reports none: reads go on
        copied += static_cast<std::uint64_t>(n);
    }
    return true;
}

// A file descriptor closed on every way out.
struct Fd {
    // Negative means nothing to close. Code that closes the descriptor itself, to see the result,
    // must set this back to -1, or the destructor would close a number that may by then belong to
    // another file.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool FileSystem::copyFile(std::string_view source, std::string_view target, bool replace) {
    return copyFile(source, target, CopyOptions{replace, {}});
}

bool FileSystem::copyFile(std::string_view source, std::string_view target, const CopyOptions& options) {
    auto src = resolve(source);
    if (!src) return false;
    auto srcStat = statOf(src->host);
    if (!srcStat || !S_ISREG(srcStat->st_mode)) return fail(src->logical.text() + ": no such file");
    ioSeam().copyBegins(src->logical);
    return copyResolvedSource(*src, target, options);
}

// The source is used as a host path as it stands, without resolve; only the target is a logical
// name. It is parsed here just to build the name used in messages, and copyResolvedSource resolves
// it again for the real work.
bool FileSystem::copyFromHost(const std::filesystem::path& source, std::string_view target,
                              const CopyOptions& options) {
    auto dst = parseLogicalPath(target);
    if (!dst || dst->isRoot()) return fail(std::string(target) + ": not a file name");
    // Named in messages as a copy beside the target, which is where its content goes.
    ResolvedPath src{source, source.parent_path(), dst->parent().child("private copy of " + dst->name())};
    return copyResolvedSource(src, target, options);
}

// The checks shared by copyFile and copyFromHost. The Created event is sent here rather than in
// copyResolved, because moveFile also uses copyResolved and sends its own events.
bool FileSystem::copyResolvedSource(const ResolvedPath& src, std::string_view target, const CopyOptions& options) {
    auto srcStat = statOf(src.host);
    if (!srcStat || !S_ISREG(srcStat->st_mode)) return fail(src.logical.text() + ": no such file");
    auto dst = resolve(target);
    if (!dst) return false;
    if (dst->logical.isRoot()) return fail(dst->logical.text() + ": not a file name");
    if (!isFolder(dst->host.parent_path())) return fail(dst->logical.parent().text() + ": no such folder");
    if (auto existing = statOf(dst->host)) {
        if (!S_ISREG(existing->st_mode)) return fail(dst->logical.text() + ": a folder of that name exists");
        if (!options.replace) return fail(dst->logical.text() + ": the file exists");
        if (isReadOnly(dst->host)) return fail(dst->logical.text() + ": the file is read-only");
        // Device and inode together identify a file, so a hard link or a symbolic link to the
        // source is caught even though the names differ. Going on would have the in-place copy
        // write over its own source.
        if (existing->st_dev == srcStat->st_dev && existing->st_ino == srcStat->st_ino)
            return fail(dst->logical.text() + ": source and target are the same file");
    }
    if (!copyResolved(src, *dst, options, ioSeam().breakCopyAfter(dst->logical))) return false;
    notify(FileEvent::Kind::Created, dst->logical);
    return true;
}

bool FileSystem::copyResolved(const ResolvedPath& source, const ResolvedPath& target, const CopyOptions& options,
                              std::optional<std::uint64_t> failAfter) {
    // Must run before the folder is touched: it records whether a kept index still matches the
    // folder's time. If both say 100 and the copy moves the folder to 105, noteChange can add the
    // one name and restamp the index to 105; had the folder already stood at 103, the index is
    // dropped, since some other change was missed.
    const auto before = folderindex::beforeChange(target.host.parent_path());
    // A requested break point overrides the scratch option, because only copyResolvedOnce can stop
    // after a given number of bytes.
    const bool ok = options.scratch && !failAfter ? copyScratch(source, target)
                                                  : copyResolvedOnce(source, target, options, failAfter);
    if (ok) folderindex::noteChange(before, target.host.filename().string(), true);
    else folderindex::forget(before.folder);
    return ok;
}

namespace {

// Writes `bytes` in place: created or overwritten, never through a link, not flushed. 0 or errno.
// An old file is written over and then cut to the new length rather than opened emptied: a
// file system may push a file emptied on opening out to disk when it is closed.
int writeInPlace(const std::filesystem::path& target, int (*fill)(int fd, void* context), void* context) {
    // A refusal leaves its reason in errno, which is why errno can be returned directly.
    if (writeRefused(target)) return errno;
    Fd out{::open(target.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666)};
    if (out.fd < 0) return errno;
    ioSeam().changed();
    int err = fill(out.fd, context);
    if (err == 0) {
        // Writing began at offset 0, so the position now equals the new length. With 300 bytes
        // written over an old file of 1000, the position is 300 and the cut removes the 700 old
        // bytes behind it.
        const off_t written = ::lseek(out.fd, 0, SEEK_CUR);
        if (written < 0 || ::ftruncate(out.fd, written) != 0) err = errno;
    }
    // Closed by hand because a write error may show up only now. An earlier error is the more
    // telling one and is kept.
    if (::close(out.fd) != 0 && err == 0) err = errno;
    out.fd = -1;
    // By now the old content may be partly overwritten, so the file is removed rather than left as
    // a mixture. A failed write in place therefore does not bring the old file back.
    if (err != 0) ::unlink(target.c_str());
    return err;
}

}  // namespace

// The whole source is read into memory before the target is opened, so an unreadable source leaves
// the target as it was. Neither a flush nor the source's time is carried over, and `replace` is
// not looked at here: copyResolvedSource has already done so.
bool FileSystem::copyScratch(const ResolvedPath& source, const ResolvedPath& target) {
    const std::string what = source.logical.text() + " -> " + target.logical.text() + ": ";
    auto bytes = host::readWhole(source.host, error_);
    if (!bytes) return false;
    std::string_view view = *bytes;
    int err = writeInPlace(
        target.host,
        [](int fd, void* c) {
            auto* v = static_cast<std::string_view*>(c);
            return writeAll(fd, v->data(), v->size()) ? 0 : (errno ? errno : EIO);
        },
        &view);
    if (err != 0) return fail(what + host::errnoText(err));
    return true;
}

bool FileSystem::writeScratchFile(std::string_view path, std::string_view bytes) {
    auto r = resolve(path);
    if (!r) return false;
    if (r->logical.isRoot()) return fail(r->logical.text() + ": not a file name");
    if (!isFolder(r->host.parent_path())) return fail(r->logical.parent().text() + ": no such folder");
    // Looks at the name itself, so a link is refused here, in line with writeInPlace, which does
    // not open through one.
    if (auto st = lstatOf(r->host)) {
        if (!S_ISREG(st->st_mode)) return fail(r->logical.text() + ": a folder of that name exists");
        if (isReadOnly(r->host)) return fail(r->logical.text() + ": the file is read-only");
    }
    const auto before = folderindex::beforeChange(r->host.parent_path());
    int err = writeInPlace(
        r->host,
        [](int fd, void* c) {
            auto* v = static_cast<std::string_view*>(c);
            return writeAll(fd, v->data(), v->size()) ? 0 : (errno ? errno : EIO);
        },
        &bytes);
    if (err != 0) {
        folderindex::forget(before.folder);
        return fail(r->logical.text() + ": " + host::errnoText(err));
    }
    folderindex::noteChange(before, r->host.filename().string(), true);
    notify(FileEvent::Kind::Created, r->logical);
    return true;
}

// Builds the copy under a temporary name in the target's own folder, checks it, and only then
// renames it into place. Readers of the target thus see the old file or the finished new one, and
// a failure before the rename leaves the target alone. Staying in one folder also keeps the rename
// on one file system.
bool FileSystem::copyResolvedOnce(const ResolvedPath& source, const ResolvedPath& target, const CopyOptions& options,
                                  std::optional<std::uint64_t> failAfter) {
    const auto folder = target.host.parent_path();
    const std::string tempName =
        options.tempName.empty() ? temporaryName(target.host.filename().string(), kCopySuffix) : options.tempName;
    // The temporary is deleted on failure and when left over from before, so a name equal to the
    // target's would put the target itself at risk.
    if (!isSafeName(tempName) || tempName == target.host.filename().string())
        return fail("\"" + tempName + "\" cannot be used as a temporary name");
    const auto temp = folder / tempName;
    const std::string what = source.logical.text() + " -> " + target.logical.text() + ": ";

    // Non-blocking, so that the open does not hang if the name has come to lead to a pipe since it
    // was checked. The fstat that follows describes the opened file itself and is the baseline for
    // the later comparisons.
    Fd in{::open(source.host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat srcStat;
    if (in.fd < 0 || ::fstat(in.fd, &srcStat) != 0) return fail(what + host::errnoText(errno));

    // A temporary left by an interrupted copy is ours to replace; anything else is not.
    if (auto old = lstatOf(temp)) {
        if (!S_ISREG(old->st_mode) || isReadOnly(temp) || ::unlink(temp.c_str()) != 0)
            return fail(what + "the temporary name " + tempName + " is taken");
    }
    if (writeRefused(temp)) return fail(what + host::errnoText(errno));
    // O_EXCL insists on making a new file: if something takes the name after the unlink above, the
    // open fails instead of writing into it or through a link.
    Fd out{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.ownerOnly ? 0600 : 0666)};
    if (out.fd < 0) return fail(what + host::errnoText(errno));
    ioSeam().changed();

    // Gives up once the temporary exists. The message is built from errno before this runs, so the
    // close and unlink here cannot spoil the reason reported.
    auto abandon = [&](const std::string& why) {
        ::close(out.fd);
        out.fd = -1;
        ::unlink(temp.c_str());
        return fail(what + why);
    };

    std::uint64_t copied = 0;
    // Skipped when a break point is set, since the kernel could copy past it in one call.
    if (!failAfter && !copyInKernel(in.fd, out.fd, static_cast<std::uint64_t>(srcStat.st_size), copied))
        return abandon(host::errnoText(errno));
    // What is left (all of it when the kernel cannot copy here, or a source that grew) is read
    // and written through our buffer, from where the kernel stopped.
    std::vector<char>& buffer = copyBuffer();
    for (;;) {
        ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return abandon(host::errnoText(errno));
        if (n == 0) break;
        size_t chunk = static_cast<size_t>(n);
        // Earlier rounds keep `copied` at or below the limit, so the subtraction cannot wrap. With
        // a limit of 300000 and a full first read of 262144 bytes, the second round writes 37856
        // more and stops. A limit at or beyond the file's length never triggers, and the copy
        // completes.
        if (failAfter && copied + chunk > *failAfter) {
            writeAll(out.fd, buffer.data(), static_cast<size_t>(*failAfter - copied));
            return abandon("the copy was interrupted");
        }
        if (!writeAll(out.fd, buffer.data(), chunk)) return abandon(host::errnoText(errno));
        copied += chunk;
    }
    // The content must reach the disk before the rename, or a power loss could leave the target's
    // name on a file whose data was never stored.
    if (::fsync(out.fd) != 0) return abandon(host::errnoText(errno));
    struct stat tempStat, srcAfter;
    if (::fstat(out.fd, &tempStat) != 0 || ::fstat(in.fd, &srcAfter) != 0) return abandon(host::errnoText(errno));
    const auto expected = static_cast<std::uint64_t>(srcStat.st_size);
    // Lengths are held against the size seen at the start. A source of 1000 bytes that grows to
    // 1200 during the copy gives 1200 copied against 1000 expected, and the copy is dropped.
    if (copied != expected || static_cast<std::uint64_t>(tempStat.st_size) != expected ||
        srcAfter.st_size != srcStat.st_size)
        return abandon("the copy's length differs from the source's");
    // A source written to while it was read (or replaced under its name) gives no faithful copy.
    auto named = statOf(source.host);
    if (srcAfter.st_mtim.tv_sec != srcStat.st_mtim.tv_sec || srcAfter.st_mtim.tv_nsec != srcStat.st_mtim.tv_nsec ||
        !named || named->st_ino != srcStat.st_ino || named->st_dev != srcStat.st_dev)
        return abandon("the source changed while it was copied");
    // The copy keeps the source's time, as the recorder's file dates matter to listings.
    const struct timespec times[2] = {srcStat.st_atim, srcStat.st_mtim};
    ::futimens(out.fd, times);
    int closeRc = ::close(out.fd);
    out.fd = -1;
    if (closeRc != 0) {
        ::unlink(temp.c_str());
        return fail(what + host::errnoText(errno));
    }

    int err = 0;
    // Without `replace`, the rename itself refuses an existing target, which covers a file that
    // appeared after the caller's check. With it, the read-only mark is asked for again, as it may
    // have been set while the bytes were being copied.
    if (!options.replace) {
        err = host::renameNoReplace(temp, target.host);
    } else if (isReadOnly(target.host)) {
        err = EACCES;
    } else if (::rename(temp.c_str(), target.host.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        return fail(what + (err == EEXIST ? std::string("the file exists") : host::errnoText(err)));
    }
    ioSeam().changed();
    host::syncFolder(folder);
    return true;
}

// Tries a rename first and copies and deletes only when the two folders lie on different devices.
// Only a regular file is moved; a link is turned away because lstatOf does not follow it.
bool FileSystem::moveFile(std::string_view source, std::string_view target) {
    forgetResolvedFolders();
    auto src = resolve(source);
    if (!src) return false;
    auto srcStat = lstatOf(src->host);
    if (!srcStat || !S_ISREG(srcStat->st_mode)) return fail(src->logical.text() + ": no such file");
    if (isReadOnly(src->host)) return fail(src->logical.text() + ": the file is read-only");
    auto dst = resolve(target);
    if (!dst) return false;
    if (dst->logical.isRoot()) return fail(dst->logical.text() + ": not a file name");
    if (!isFolder(dst->host.parent_path())) return fail(dst->logical.parent().text() + ": no such folder");
    // Even a dangling link occupies the name, which statOf would not notice.
    if (lstatOf(dst->host)) return fail(dst->logical.text() + ": the file exists");

    const auto srcBefore = folderindex::beforeChange(src->host.parent_path());
    const auto dstBefore = folderindex::beforeChange(dst->host.parent_path());
    // Covers the early returns below: unless `done` is set, both folders' indexes are forgotten,
    // since a failed move may have changed either folder. It holds references, so both Before
    // values must outlive it.
    struct Forget {
        const folderindex::Before &a, &b;
        bool done = false;
        ~Forget() {
            if (done) return;
            folderindex::forget(a.folder);
            folderindex::forget(b.folder);
        }
    } forgetOnFailure{srcBefore, dstBefore};
    // A copy fault asked for on the target goes the way of a move across devices, and fails there.
    const auto fault = ioSeam().breakCopyAfter(dst->logical);
    int err = fault ? EXDEV : host::renameNoReplace(src->host, dst->host);
    if (err == EXDEV) {
        if (!copyResolved(*src, *dst, CopyOptions{}, fault)) return false;
        if (::unlink(src->host.c_str()) != 0) {
            // Saved first, because the unlink that follows may overwrite errno.
            err = errno;
            ::unlink(dst->host.c_str());  // the move did not happen: no second copy stays
            return fail(src->logical.text() + ": " + host::errnoText(err));
        }
        ioSeam().changed();
        err = 0;
    } else if (err != 0) {
        return fail(src->logical.text() + " -> " + dst->logical.text() + ": " +
                    (err == EEXIST ? std::string("the file exists") : host::errnoText(err)));
    } else {
        ioSeam().changed();
    }
    host::syncFolder(dst->host.parent_path());
    host::syncFolder(src->host.parent_path());
    // Source and target may share a folder. The first call then adds the new name and restamps the
    // index, and the second takes the old name out of the same index.
    folderindex::noteChange(dstBefore, dst->host.filename().string(), true);
    folderindex::noteChange(srcBefore, src->host.filename().string(), false);
    forgetOnFailure.done = true;
    notify(FileEvent::Kind::Created, dst->logical);
    notify(FileEvent::Kind::Deleted, src->logical);
    return true;
}

bool FileSystem::renameFile(std::string_view source, std::string_view target) {
    forgetResolvedFolders();
    auto src = resolve(source);
    if (!src) return false;
    auto srcStat = lstatOf(src->host);
    if (!srcStat) return fail(src->logical.text() + ": not found");
    // Anything but a folder goes to moveFile, with its read-only check, its copy across devices
    // and its events. A folder is only renamed: a target on another device is reported as an
    // error, and no event is sent.
    if (!S_ISDIR(srcStat->st_mode)) return moveFile(source, target);
    if (src->logical.isRoot()) return fail(src->logical.text() + ": a drive root cannot be renamed");
    auto dst = resolve(target);
    if (!dst) return false;
    if (dst->logical.isRoot() || !isFolder(dst->host.parent_path()))
        return fail(dst->logical.parent().text() + ": no such folder");
    int err = host::renameNoReplace(src->host, dst->host);
    // Runs whether or not the rename worked. Indexes are found by device and inode, so after a
    // success the moved folder's index is reached through its new path, while the old path no
    // longer leads anywhere and is passed over.
    for (const auto& changed : {src->host.parent_path(), dst->host.parent_path(), src->host, dst->host})
        folderindex::forget(changed);
    if (err != 0)
        return fail(src->logical.text() + " -> " + dst->logical.text() + ": " +
                    (err == EEXIST ? std::string("the target exists") : host::errnoText(err)));
    ioSeam().changed();
    return true;
}

bool FileSystem::deleteFile(std::string_view path) {
    auto r = resolve(path);
    if (!r) return false;
    // Judges the name itself, so a link is removed as a link and what it points to stays.
    auto st = lstatOf(r->host);
    if (!st || S_ISDIR(st->st_mode)) return fail(r->logical.text() + ": no such file");
    if (isReadOnly(r->host)) return fail(r->logical.text() + ": the file is read-only");
    const auto before = folderindex::beforeChange(r->host.parent_path());
    if (::unlink(r->host.c_str()) != 0) {
        // Taken before forget, whose own system calls may change errno.
        const int err = errno;
        folderindex::forget(before.folder);
        return fail(r->logical.text() + ": " + host::errnoText(err));
    }
    ioSeam().changed();
    folderindex::noteChange(before, r->host.filename().string(), false);
    notify(FileEvent::Kind::Deleted, r->logical);
    return true;
}

bool FileSystem::createFolder(std::string_view path) {
    forgetResolvedFolders();
    auto r = resolve(path);
    if (!r) return false;
    if (lstatOf(r->host)) return fail(r->logical.text() + ": exists already");
    if (!isFolder(r->host.parent_path())) return fail(r->logical.parent().text() + ": no such folder");
    const auto before = folderindex::beforeChange(r->host.parent_path());
    // Either half leaves its reason in errno, so one error path serves both. The process's umask
    // still narrows the 0777.
    if (writeRefused(r->host) || ::mkdir(r->host.c_str(), 0777) != 0) {
        const int err = errno;
        folderindex::forget(before.folder);
        return fail(r->logical.text() + ": " + host::errnoText(err));
    }
    ioSeam().changed();
    folderindex::noteChange(before, r->host.filename().string(), true);
    return true;
}

bool FileSystem::createFolders(std::string_view path) {
    forgetResolvedFolders();
    auto r = resolve(path);
    if (!r) return false;
    // A folder already there is a success, unlike in createFolder.
    if (isFolder(r->host)) return true;
    if (writeRefused(r->host)) return fail(r->logical.text() + ": " + host::errnoText(errno));
    std::error_code ec;
    if (std::filesystem::create_directories(r->host, ec)) ioSeam().changed();
    // Several levels may be new, even when a later one failed, so the parent of each is forgotten
    // up to the root. For root /d and folder /d/a/b that means /d/a, then /d, and the loop ends
    // when the level reaches /d.
    for (auto level = r->host; level != r->root && level.has_parent_path() && level != level.parent_path();
         level = level.parent_path())
        folderindex::forget(level.parent_path());
    // What stands there now decides, not the error code: if someone else made the folder in the
    // meantime, the call has still succeeded.
    if (!isFolder(r->host)) return fail(r->logical.text() + ": " + (ec ? ec.message() : "not a folder"));
    return true;
}

bool FileSystem::removeFolder(std::string_view path) {
    forgetResolvedFolders();
    auto r = resolve(path);
    if (!r) return false;
    if (r->logical.isRoot()) return fail(r->logical.text() + ": a drive root cannot be removed");
    const auto before = folderindex::beforeChange(r->host.parent_path());
    // rmdir takes only an empty folder; one with contents fails here and is left as it was.
    if (::rmdir(r->host.c_str()) != 0) {
        const int err = errno;
        folderindex::forget(before.folder);
        return fail(r->logical.text() + ": " + host::errnoText(err));
    }
    ioSeam().changed();
    folderindex::noteChange(before, r->host.filename().string(), false);
    folderindex::forget(r->host);
    return true;
}

bool FileSystem::writeWholeFile(std::string_view path, std::string_view bytes) {
    auto r = resolve(path);
    if (!r) return false;
    if (r->logical.isRoot()) return fail(r->logical.text() + ": not a file name");
    if (!isFolder(r->host.parent_path())) return fail(r->logical.parent().text() + ": no such folder");
    unsigned marks = Attr::Normal;
    if (auto st = statOf(r->host)) {
        if (!S_ISREG(st->st_mode)) return fail(r->logical.text() + ": a folder of that name exists");
        if (isReadOnly(r->host)) return fail(r->logical.text() + ": the file is read-only");
        // Read while the old file still exists, because its marks can no longer be asked for once
        // it is replaced. With no old file they stay Normal, and keepMarks then writes nothing.
        marks = readMarks(r->host);
    }
    // The new file takes the hidden, system and archive marks of the one it replaces.
    auto keepMarks = [&](const std::filesystem::path& temp, std::string& error) {
        return marks == Attr::Normal || writeAttributes(temp, marks, error);
    };
    const auto before = folderindex::beforeChange(r->host.parent_path());
    if (!host::writeAtomically(r->host, bytes, error_, keepMarks)) {
        folderindex::forget(before.folder);
        return false;
    }
    folderindex::noteChange(before, r->host.filename().string(), true);
    notify(FileEvent::Kind::Created, r->logical);
    return true;
}

}  // namespace vb::fs
