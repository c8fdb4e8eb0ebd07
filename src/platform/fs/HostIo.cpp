/*
 * Puts content on the host so that a target name shows either its old bytes or the complete new
 * ones, and reads files whole. writeAtomically fills a temporary beside the target, flushes and
 * closes it, renames it over the target and ends with syncFolder. It asks the seam before making
 * the temporary and tells it after the creation and after the rename. Failures reach the caller as
 * errno values or as texts of path and reason.
 */
#include "platform/fs/HostIo.h"

#include "platform/fs/IoSeam.h"
#include "platform/fs/LogicalPath.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vb::fs::host {

std::string errnoText(int err) { return std::strerror(err); }

int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    int err = errno;
    // These errors mean the flag is not supported here, so the fallbacks get their turn; any
    // other, EEXIST included, is the final answer.
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
    // link() fails on a taken name, so it never replaces either. For a moment the file has both
    // names.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    err = errno;
    if (err == EEXIST) return err;
    // No hard links either: the check and the rename are not atomic, but nothing of ours
    // runs in between, and an existing target is never replaced by this path knowingly.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (::rename(from.c_str(), to.c_str()) == 0) return 0;
    return errno;
}

void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool writeAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error,
                     const std::function<bool(const std::filesystem::path& temp, std::string& error)>& beforeRename) {
    auto folder = target.parent_path();
    // The name depends on the target alone, so a leftover must go first: O_EXCL refuses an
    // existing file.
    auto temp = folder / temporaryName(target.filename().string(), ".vbtmp");
    ::unlink(temp.c_str());
    int fd = writeRefused(temp) ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temp.string() + ": " + errnoText(errno);
        return false;
    }
    ioSeam().changed();
    size_t done = 0;
    // write() may take less than asked: of 10000 bytes, 4096 taken leaves 5904 to write from
    // offset 4096.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    // A short write skips the fsync, which could overwrite errno; errno is saved before close()
    // for the same reason.
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // The callback words its own `error`; the target is still untouched at this point.
    if (ok && beforeRename && !beforeRename(temp, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = target.string() + ": " + errnoText(err);
        return false;
    }
    ioSeam().changed();
    syncFolder(folder);
    return true;
}

std::optional<std::string> readWhole(const std::filesystem::path& file, std::string& error) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = file.string() + ": " + errnoText(errno);
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = file.string() + ": " + errnoText(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace vb::fs::host
