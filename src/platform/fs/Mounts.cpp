/*
 * Reads the mount table into entries and tells when it is worth reading again. A caller asks
 * changed() and, on true, calls read(), which parses the whole table afresh. For a /proc file both
 * work on one descriptor kept open for the life of the watch; otherwise read() opens the file each
 * time.
 */
#include "platform/fs/Mounts.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace vb::fs {

namespace {

std::string decodeField(std::string_view s) {
    auto isOct = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // "\040" becomes 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash without three octal digits
        // after it stays as it is.
        if (s[i] == '\\' && i + 3 < s.size() && isOct(s[i + 1]) && isOct(s[i + 2]) && isOct(s[i + 3])) {
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += s[i];
    }
    return out;
}

std::string readAllFd(int fd) {
    std::string out;
    // The descriptor stays open between reads, so the last one left it at the end of the table.
    if (lseek(fd, 0, SEEK_SET) < 0) return out;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

}  // namespace

std::vector<MountEntry> parseMounts(std::string_view text) {
    std::vector<MountEntry> out;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, fsType;
        // Fields are split before they are decoded, so an escaped blank in a mount point does not
        // cut it in two. Lines with fewer than three fields are skipped.
        if (!(fields >> device >> mountPoint >> fsType)) continue;
        out.push_back({decodeField(device), decodeField(mountPoint), decodeField(fsType)});
    }
    return out;
}

MountWatch::MountWatch(std::filesystem::path file) : file_(std::move(file)) {
    // If this open fails, fd_ stays -1 and the watch behaves as for an ordinary file.
    if (file_.string().rfind("/proc/", 0) == 0) fd_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
}

MountWatch::~MountWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool MountWatch::changed() {
    if (fd_ < 0 || !readOnce_) return true;
    // Every path the program resolves asks; the kernel keeps a change pending until the table
    // is read again, so asking it a few times a second loses nothing and costs almost nothing.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastAsked_ < std::chrono::milliseconds(200)) return false;
    lastAsked_ = now;
    pollfd p{fd_, POLLPRI, 0};
    // The zero timeout makes poll() return at once; POLLERR is reported without being asked for.
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR));
}

std::vector<MountEntry> MountWatch::read() {
    readOnce_ = true;
    if (fd_ >= 0) return parseMounts(readAllFd(fd_));
    std::ifstream in(file_, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return parseMounts(s.str());
}

}  // namespace vb::fs
