/*
 * Writes 16-bit mono PCM to a hidden temporary file that takes the target's name only once it is
 * complete on disk. Samples collect in a buffer, either through write() or straight into the space
 * room() hands out and took() confirms, and flushBuffer() passes them to the kernel. A helper
 * thread syncs the file now and then, leaving less for commit() to wait for. Any write or sync
 * failure sticks in failed_, after which nothing more is accepted and commit() removes the
 * temporary file.
 */
#include "platform/audio/WavWriter.h"
#include "platform/fs/IoSeam.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vb::audio {
namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kBufferSize = 128 * 1024;
// The flushing thread is asked to put the file on disk each time this much more was written.
constexpr std::uint64_t kFlushStep = 2 * 1024 * 1024;
// The RIFF size field counts the data plus 36 header bytes and must itself fit in 32 bits, which
// leaves 4294967259 for the data.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderSize - 8);

void putLe16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void putLe32(unsigned char* p, std::uint32_t v) {
    putLe16(p, v);
    putLe16(p + 2, v >> 16);
}

void makeHeader(unsigned char* h, int sampleRate, std::uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    putLe32(h + 4, dataBytes + kHeaderSize - 8);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putLe32(h + 16, 16);
    putLe16(h + 20, 1);  // PCM
    putLe16(h + 22, 1);  // mono
    putLe32(h + 24, static_cast<std::uint32_t>(sampleRate));
    putLe32(h + 28, static_cast<std::uint32_t>(sampleRate) * 2);
    putLe16(h + 32, 2);
    putLe16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    putLe32(h + 40, dataBytes);
}

// write() may take only part of the bytes, so the loop goes on from where it stopped; a call
// interrupted by a signal is simply repeated.
bool writeAll(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Atomic where the file system allows it; FAT-like file systems without links get a
// checked rename, which is as close as they come.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // link() fails when the target name exists, which gives the same no-overwrite promise;
    // dropping the old name then completes the move.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    struct stat st;
    // lstat rather than stat, so that a symbolic link pointing nowhere also counts as an existing
    // target.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A rename is durable only once its folder is synced too. Failure is ignored, because the finished
// file already stands under its name.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

WavWriter::WavWriter(std::filesystem::path target, int sampleRate)
    : target_(std::move(target)), temp_(temporaryPathFor(target_)), sampleRate_(sampleRate) {}

WavWriter::~WavWriter() {
    if (!committed_) discard();
}

// a.wav becomes .a.wav.vbtmp in the same folder, so the final rename stays within one file system.
std::filesystem::path WavWriter::temporaryPathFor(const std::filesystem::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".vbtmp");
}

bool WavWriter::open() {
    fd_ = fs::writeRefused(temp_) ? -1
                                  : ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        failed_ = true;
        return false;
    }
    fs::ioSeam().changed();
    // Set only after a successful open, so discard() never unlinks a file this writer did not
    // open.
    created_ = true;
    buffer_.resize(kBufferSize);
    // The sizes are not known yet: a header for zero bytes holds the place until patchSizes()
    // overwrites it.
    makeHeader(buffer_.data(), sampleRate_, 0);
    used_ = kHeaderSize;
    return true;
}

bool WavWriter::write(const std::int16_t* samples, std::size_t count) {
    // Whole runs of samples go into the buffer at once.
    std::size_t done = 0;
    while (done < count) {
        // Takes what still fits, at least one sample: after the header that is (131072 - 44) / 2 =
        // 65514. With the buffer full, asking for one makes room() flush, and the next pass has
        // nearly the whole buffer.
        const std::size_t n = std::min(std::max<std::size_t>((buffer_.size() - used_) / 2, 1), count - done);
        std::uint8_t* out = room(n);
        if (!out) return false;
        std::memcpy(out, samples + done, n * 2);
        if (!took(n)) return false;
        done += n;
    }
    return !failed_;
}

// The pointer holds only until the next call that flushes or resizes the buffer. Each call
// replaces the grant before it, and a request larger than the whole buffer makes the buffer grow.
std::uint8_t* WavWriter::room(std::size_t count) {
    roomFor_ = 0;
    if (failed_ || fd_ < 0) return nullptr;
    if (used_ + count * 2 > buffer_.size()) {
        if (!flushBuffer()) return nullptr;
        if (count * 2 > buffer_.size()) buffer_.resize(count * 2);
    }
    roomFor_ = count;
    return buffer_.data() + used_;
}

bool WavWriter::took(std::size_t n) {
    if (failed_ || fd_ < 0 || n > roomFor_) {
        failed_ = true;
        return false;
    }
    // A grant is used up by one took(), even when fewer samples came than were asked for.
    roomFor_ = 0;
    if ((samples_ + n) * 2 > kMaxDataBytes) {
        failed_ = true;
        return false;
    }
    // The file holds little-endian samples.
    if constexpr (std::endian::native != std::endian::little) {
        unsigned char* p = buffer_.data() + used_;
        for (std::size_t i = 0; i < n; ++i, p += 2) std::swap(p[0], p[1]);
    }
    used_ += n * 2;
    samples_ += n;
    return true;
}

void WavWriter::flushLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return flushAsked_ || stop_; });
        if (stop_) break;  // commit() flushes what is left
        // Cleared before the sync, so a request arriving during it brings another round. The lock
        // is released meanwhile, so the writing thread need not wait for the disk.
        flushAsked_ = false;
        lock.unlock();
        const bool ok = ::fdatasync(fd_) == 0;
        lock.lock();
        if (!ok) flushFailed_ = true;
    }
}

bool WavWriter::flushBuffer() {
    if (failed_) return false;
    if (!writeAll(fd_, buffer_.data(), used_)) failed_ = true;
    written_ += used_;
    used_ = 0;
    if (failed_) return false;
    // With full 128 KiB buffers every 16th flush gets past this. The thread starts at the first
    // such point, so short files do without one.
    if (written_ - flushAskedAt_ < kFlushStep) return true;
    flushAskedAt_ = written_;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&WavWriter::flushLoop, this);
        } catch (const std::system_error&) {
            return true;  // no early flushes then: commit() still flushes everything
        }
    }
    std::lock_guard lock(mutex_);
    if (flushFailed_) {
        failed_ = true;
        return false;
    }
    flushAsked_ = true;
    wake_.notify_one();
    return true;
}

bool WavWriter::finishFlushing() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        // Readable without the lock, since the thread has ended. A second call finds nothing to
        // join and just reports failed_.
        if (flushFailed_) failed_ = true;
    }
    return !failed_;
}

bool WavWriter::patchSizes() {
    unsigned char header[kHeaderSize];
    makeHeader(header, sampleRate_, static_cast<std::uint32_t>(samples_ * 2));
    // pwrite leaves the file position alone. The cast above is exact because took() keeps the data
    // below kMaxDataBytes.
    if (::pwrite(fd_, header, kHeaderSize, 0) != static_cast<ssize_t>(kHeaderSize)) failed_ = true;
    return !failed_;
}

WavWriter::Result WavWriter::commit() {
    // The order matters: the thread must be joined before fd_ is closed, and fsync comes last so
    // that it covers both the samples and the patched header.
    if (failed_ || fd_ < 0 || !flushBuffer() || !finishFlushing() || !patchSizes() || ::fsync(fd_) != 0) {
        discard();
        return Result::WriteFailed;
    }
    const int closed = ::close(fd_);
    // Cleared before the result is checked, so discard() cannot close the same descriptor twice.
    fd_ = -1;
    if (closed != 0) {
        discard();
        return Result::WriteFailed;
    }
    const int err = renameNoReplace(temp_, target_);
    if (err != 0) {
        discard();
        return err == EEXIST ? Result::TargetExists : Result::WriteFailed;
    }
    committed_ = true;
    fs::ioSeam().changed();
    syncFolder(target_.parent_path());
    return Result::Ok;
}

// Joins the thread first, as it may still be syncing fd_. Repeating the call is harmless, so the
// destructor may follow a failed commit().
void WavWriter::discard() {
    finishFlushing();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    failed_ = true;
    if (created_) ::unlink(temp_.c_str());
    created_ = false;
}

}  // namespace vb::audio
