#pragma once
// Streams 16-bit mono PCM into a WAV file that appears under its real name only when it is
// complete: samples go to a hidden temporary file beside the target ("." + name + ".vbtmp"),
// which commit() finishes, flushes to disk and renames into place. A writer destroyed without
// a successful commit removes its temporary file.
//
// Past its first 256 KiB, a file is written out by a thread of the writer's own while the
// caller fills the next buffer, and that thread puts the data on disk every 2 MiB, so the
// flush in commit() has only the last stretch left to wait for. The file appears under its
// name only after that flush, as before; the earlier ones just spread the disk's work over the
// conversion. Calls return once their own work is done: commit() waits for the thread, and a
// failure the thread met fails the next call.
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vb::audio {

class WavWriter {
public:
    enum class Result { Ok, WriteFailed, TargetExists };

    WavWriter(std::filesystem::path target, int sampleRate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    static std::filesystem::path temporaryPathFor(const std::filesystem::path& target);

    // Creates the temporary file and writes a provisional header.
    bool open();
    // False once anything failed, or when the data would outgrow a WAV's 32-bit sizes.
    bool write(const std::int16_t* samples, std::size_t count);
    // Room for up to `count` samples in the writer's own buffer, for a producer that fills it in
    // place with native 16-bit samples; took(n) then keeps the first n. Null once anything failed.
    std::uint8_t* room(std::size_t count);
    bool took(std::size_t n);
    // Never replaces an existing target.
    Result commit();

    std::uint64_t samplesWritten() const { return samples_; }
    // CPU time the writing thread has spent, once commit() or a failure has stopped it.
    std::uint64_t writingThreadCpuNanos() const { return threadCpuNanos_; }

private:
    using Buffer = std::vector<unsigned char>;

    // Hands the full buffer over to be written and takes an empty one. The first 256 KiB, and
    // the last buffer of a file that never got past it, are written at once, without a thread.
    bool flushBuffer(bool last = false);
    // Waits until everything handed over is written, and stops the thread.
    bool finishWriting();
    bool writeOut(const Buffer& bytes, std::size_t size);
    void writeLoop();
    bool patchSizes();
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int sampleRate_;
    int fd_ = -1;
    bool created_ = false;
    bool failed_ = false;
    bool committed_ = false;
    std::uint64_t samples_ = 0;
    Buffer buffer_;  // the caller's; its whole size is usable, the first used_ bytes taken
    std::size_t used_ = 0;
    std::size_t roomFor_ = 0;  // samples the last room() made space for

    // Shared with the writing thread, under mutex_.
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::pair<Buffer, std::size_t>> queue_;  // buffers to write, oldest first, and their sizes
    std::vector<Buffer> spare_;                          // written buffers, for the caller to reuse
    std::size_t buffers_ = 0;                            // buffers made in all
    bool busy_ = false;                                  // the thread is writing one
    bool stop_ = false;
    bool writeFailed_ = false;
    // The writing side's alone.
    std::uint64_t written_ = 0;    // bytes in the file
    std::uint64_t onDiskTo_ = 0;   // bytes before this were flushed
    std::uint64_t threadCpuNanos_ = 0;
};

}  // namespace vb::audio
