#pragma once
// Streams 16-bit mono PCM into a WAV file that appears under its real name only when it is
// complete: samples go to a hidden temporary file beside the target ("." + name + ".vbtmp"),
// which commit() finishes, flushes to disk and renames into place. A writer destroyed without
// a successful commit removes its temporary file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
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
    // Never replaces an existing target.
    Result commit();

    std::uint64_t samplesWritten() const { return samples_; }

private:
    bool flushBuffer();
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
    std::vector<unsigned char> buffer_;
};

}  // namespace vb::audio
