#include "platform/audio/WavWriter.h"
#include "platform/fs/FaultHooks.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <ctime>
#include <unistd.h>

namespace vb::audio {
namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kBufferSize = 128 * 1024;
// Buffers waiting for the disk before the caller waits too: 2 MiB in all.
constexpr std::size_t kMaxBuffers = 16;
// A file is handed to the writing thread once it has passed this much; a short one never is.
constexpr std::uint64_t kThreadFrom = 256 * 1024;
// The writing thread flushes the file each time this much more has been written.
constexpr std::uint64_t kFlushStep = 2 * 1024 * 1024;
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
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::uint64_t threadCpuNow() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(t.tv_nsec);
}

}  // namespace

WavWriter::WavWriter(std::filesystem::path target, int sampleRate)
    : target_(std::move(target)), temp_(temporaryPathFor(target_)), sampleRate_(sampleRate) {}

WavWriter::~WavWriter() {
    if (!committed_) discard();
}

std::filesystem::path WavWriter::temporaryPathFor(const std::filesystem::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".vbtmp");
}

bool WavWriter::open() {
    fd_ = fs::faults::writeRefused(temp_) ? -1
                                          : ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        failed_ = true;
        return false;
    }
    fs::faults::fileChanged();
    created_ = true;
    buffer_.resize(kBufferSize);
    makeHeader(buffer_.data(), sampleRate_, 0);
    used_ = kHeaderSize;
    return true;
}

bool WavWriter::write(const std::int16_t* samples, std::size_t count) {
    // Whole runs of samples go into the buffer at once.
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min(std::max<std::size_t>((buffer_.size() - used_) / 2, 1), count - done);
        std::uint8_t* out = room(n);
        if (!out) return false;
        std::memcpy(out, samples + done, n * 2);
        if (!took(n)) return false;
        done += n;
    }
    return !failed_;
}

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

bool WavWriter::writeOut(const Buffer& bytes, std::size_t size) {
    if (!writeAll(fd_, bytes.data(), size)) return false;
    written_ += size;
    if (written_ - onDiskTo_ >= kFlushStep) {
        if (::fdatasync(fd_) != 0) return false;
        onDiskTo_ = written_;
    }
    return true;
}

void WavWriter::writeLoop() {
    const std::uint64_t start = threadCpuNow();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !queue_.empty() || stop_; });
        if (queue_.empty()) {
            threadCpuNanos_ = threadCpuNow() - start;  // read only after the join
            return;
        }
        auto [bytes, size] = std::move(queue_.front());
        queue_.erase(queue_.begin());
        busy_ = true;
        const bool skip = writeFailed_;  // after a failure the rest is only drained
        lock.unlock();
        const bool ok = skip || writeOut(bytes, size);
        lock.lock();
        busy_ = false;
        if (!ok) writeFailed_ = true;
        spare_.push_back(std::move(bytes));
        wake_.notify_all();
    }
}

bool WavWriter::flushBuffer(bool last) {
    if (failed_) return false;
    if (!thread_.joinable()) {
        // The buffer past the first 256 KiB starts the thread. Before that, or without a
        // thread to be had, the buffer is written here and now.
        bool started = false;
        if (!last && written_ >= kThreadFrom) {
            try {
                thread_ = std::thread(&WavWriter::writeLoop, this);
                started = true;
            } catch (const std::system_error&) {
            }
        }
        if (!started) {
            if (!writeOut(buffer_, used_)) failed_ = true;
            used_ = 0;
            return !failed_;
        }
        buffers_ = 1;
    }
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return writeFailed_ || !spare_.empty() || buffers_ < kMaxBuffers; });
    if (writeFailed_) {
        failed_ = true;
        return false;
    }
    Buffer next;
    if (!spare_.empty()) {
        next = std::move(spare_.back());
        spare_.pop_back();
    } else {
        next.resize(kBufferSize);
        ++buffers_;
    }
    queue_.emplace_back(std::move(buffer_), used_);
    buffer_ = std::move(next);
    used_ = 0;
    wake_.notify_all();
    return true;
}

bool WavWriter::finishWriting() {
    if (thread_.joinable()) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return queue_.empty() && !busy_; });
            stop_ = true;
            if (writeFailed_) failed_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    return !failed_;
}

bool WavWriter::patchSizes() {
    unsigned char header[kHeaderSize];
    makeHeader(header, sampleRate_, static_cast<std::uint32_t>(samples_ * 2));
    if (::pwrite(fd_, header, kHeaderSize, 0) != static_cast<ssize_t>(kHeaderSize)) failed_ = true;
    return !failed_;
}

WavWriter::Result WavWriter::commit() {
    if (failed_ || fd_ < 0 || !flushBuffer(true) || !finishWriting() || !patchSizes() || ::fsync(fd_) != 0) {
        discard();
        return Result::WriteFailed;
    }
    const int closed = ::close(fd_);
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
    fs::faults::fileChanged();
    syncFolder(target_.parent_path());
    return Result::Ok;
}

void WavWriter::discard() {
    finishWriting();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    failed_ = true;
    if (created_) ::unlink(temp_.c_str());
    created_ = false;
}

}  // namespace vb::audio
