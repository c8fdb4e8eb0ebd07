#pragma once
// Streams 16-bit mono PCM into a WAV file that appears under its real name only when it is
// complete: samples go to a hidden temporary file beside the target ("." + name + ".vbtmp"),
// which commit() finishes, flushes to disk and renames into place. A writer destroyed without
// a successful commit removes its temporary file.
//
// Every 2 MiB written, a thread of the writer's own is asked to put the file on disk while
// the caller goes on, so the flush in commit() has only the last stretch left to wait for.
// The file appears under its name only after that flush, as before; the earlier ones just
// spread the disk's work over the conversion. commit() stops the thread before its own flush,
// and a flush the thread saw fail fails the next call.
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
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

private:
    // Writes the buffer out, and every 2 MiB asks for an early flush.
    bool flushBuffer();
    // Stops the flushing thread; false when a flush it made failed.
    bool finishFlushing();
    void flushLoop();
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
    std::vector<unsigned char> buffer_;  // its whole size is usable; the first used_ bytes are taken
    std::size_t used_ = 0;
    std::size_t roomFor_ = 0;         // samples the last room() made space for
    std::uint64_t written_ = 0;       // bytes in the file
    std::uint64_t flushAskedAt_ = 0;  // written_ when the last early flush was asked for

    // Shared with the flushing thread, under mutex_.
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool flushAsked_ = false;
    bool stop_ = false;
    bool flushFailed_ = false;
};

}  // namespace vb::audio
