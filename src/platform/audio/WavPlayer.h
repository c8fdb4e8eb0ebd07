#pragma once
// The preview device: plays one WAV file at a time from its start up to a position, without
// holding up the program. The caller reads the file's length from its header (Wav.h).
#include <cstdint>
#include <filesystem>

namespace vb::audio {

class WavPlayer {
public:
    virtual ~WavPlayer() = default;
    // Stops what plays, then plays `file` from its start until `endMs`; false when the file
    // cannot be played (nothing plays then).
    virtual bool play(const std::filesystem::path& file, std::int64_t endMs) = 0;
    // Stops what plays; nothing when nothing plays.
    virtual void stop() = 0;
    // Stops and lets go of the file.
    virtual void close() = 0;
};

// For a program without a sound device: nothing plays.
class SilentWavPlayer final : public WavPlayer {
public:
    bool play(const std::filesystem::path&, std::int64_t) override { return false; }
    void stop() override {}
    void close() override {}
};

}  // namespace vb::audio
