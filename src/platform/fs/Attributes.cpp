/*
 * Translates between DOS attribute bits and what a Linux file system can hold. Reading and writing
 * both go through marksAndStore, which asks for the extended attribute first and the FAT driver
 * second, and reports which one answered, so that writeAttributes puts the marks back in the same
 * place. Read-only and directory come from stat instead. No state is kept between calls; each
 * looks at the file anew.
 */
#include "platform/fs/Attributes.h"

#include "platform/fs/HostIo.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace vb::fs {

namespace {

constexpr const char* kXattr = "user.voxbridge.attrib";
constexpr unsigned kMarks = Attr::Hidden | Attr::System | Attr::Archive;

enum class Store { Xattr, Fat, None };

// Letters may come in any order or twice, and others are skipped. "HA" gives 2 | 32 = 34, empty
// text gives 0.
unsigned marksFromText(std::string_view s) {
    unsigned m = 0;
    for (char c : s) {
        if (c == 'H') m |= Attr::Hidden;
        if (c == 'S') m |= Attr::System;
        if (c == 'A') m |= Attr::Archive;
    }
    return m;
}

std::string marksToText(unsigned m) {
    std::string s;
    if (m & Attr::Hidden) s += 'H';
    if (m & Attr::System) s += 'S';
    if (m & Attr::Archive) s += 'A';
    return s;
}

bool unsupported(int err) { return err == ENOTSUP || err == EOPNOTSUPP; }

// The FAT driver's own attribute bits, where the file lives on FAT.
std::optional<unsigned> fatMarks(const std::filesystem::path& host) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    __u32 bits = 0;
    int rc = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &bits);
    ::close(fd);
    if (rc != 0) return std::nullopt;
    unsigned m = 0;
    if (bits & ATTR_HIDDEN) m |= Attr::Hidden;
    if (bits & ATTR_SYS) m |= Attr::System;
    if (bits & ATTR_ARCH) m |= Attr::Archive;
    return m;
}

bool setFatMarks(const std::filesystem::path& host, unsigned marks) {
    int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The driver's bits are read first because the set call takes them all together: those other
    // than the three changed here go back as they were.
    __u32 bits = 0;
    bool ok = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &bits) == 0;
    if (ok) {
        bits &= ~static_cast<__u32>(ATTR_HIDDEN | ATTR_SYS | ATTR_ARCH);
        if (marks & Attr::Hidden) bits |= ATTR_HIDDEN;
        if (marks & Attr::System) bits |= ATTR_SYS;
        if (marks & Attr::Archive) bits |= ATTR_ARCH;
        ok = ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &bits) == 0;
    }
    ::close(fd);
    return ok;
}

// Hidden, system and archive, with where they are kept.
std::pair<unsigned, Store> marksAndStore(const std::filesystem::path& host) {
    // marksToText writes three letters at most. A value longer than the buffer fails with ERANGE
    // and counts as no marks.
    char buf[16];
    ssize_t n = ::getxattr(host.c_str(), kXattr, buf, sizeof buf);
    if (n >= 0) return {marksFromText(std::string_view(buf, static_cast<size_t>(n))), Store::Xattr};
    if (!unsupported(errno)) return {0, Store::Xattr};  // ENODATA: no marks set
    if (auto fat = fatMarks(host)) return {*fat, Store::Fat};
    return {0, Store::None};
}

bool startsWithDot(const std::filesystem::path& host) {
    auto name = host.filename().string();
    return !name.empty() && name[0] == '.';
}

}  // namespace

unsigned readMarks(const std::filesystem::path& host) { return marksAndStore(host).first; }

// A folder, and a path that stat cannot reach, both give false.
bool isReadOnly(const std::filesystem::path& host) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
}

std::optional<unsigned> readAttributes(const std::filesystem::path& host, std::string& error) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
        error = host.string() + ": " + host::errnoText(errno);
        return std::nullopt;
    }
    unsigned a = marksAndStore(host).first;
    if (S_ISDIR(st.st_mode)) a |= Attr::Directory;
    else if (!(st.st_mode & S_IWUSR)) a |= Attr::ReadOnly;
    // A file ".cfg" with mode 0444 and no marks ends up as 1 | 2 = 3.
    if (startsWithDot(host)) a |= Attr::Hidden;
    return a;
}

bool writeAttributes(const std::filesystem::path& host, unsigned attributes, std::string& error) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
        error = host.string() + ": " + host::errnoText(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        // Setting read-only takes the write bit from everyone, clearing it gives it back to the
        // owner alone: 0664 becomes 0444, then 0644.
        mode_t mode = (attributes & Attr::ReadOnly) ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH))
                                                    : (st.st_mode | S_IWUSR);
        // chmod is left out when the mode fits already, so a file owned by another user does not
        // fail for nothing.
        if ((mode & 07777) != (st.st_mode & 07777) && ::chmod(host.c_str(), mode & 07777) != 0) {
            error = host.string() + ": " + host::errnoText(errno);
            return false;
        }
    }
    unsigned marks = attributes & kMarks;
    auto [current, store] = marksAndStore(host);
    if (current == marks && store != Store::None) return true;
    bool ok = true;
    switch (store) {
        case Store::Xattr:
            // No marks means no attribute rather than an empty one; ENODATA says it is gone
            // already.
            if (marks == 0) {
                ok = ::removexattr(host.c_str(), kXattr) == 0 || errno == ENODATA;
            } else {
                auto text = marksToText(marks);
                ok = ::setxattr(host.c_str(), kXattr, text.data(), text.size(), 0) == 0;
            }
            break;
        case Store::Fat: ok = setFatMarks(host, marks); break;
        case Store::None:
            // Only what the name already says can be kept: hidden for a dot-name, nothing else.
            ok = (marks & ~(startsWithDot(host) ? Attr::Hidden : 0u)) == 0;
            // This case makes no system call of its own, so errno is set for the message below.
            if (!ok) errno = ENOTSUP;
            break;
    }
    if (!ok) error = host.string() + ": cannot keep the attributes: " + host::errnoText(errno);
    return ok;
}

}  // namespace vb::fs
