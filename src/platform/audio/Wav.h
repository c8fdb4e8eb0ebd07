#pragma once
// Facts about a WAV file from its header: what the Activity Monitor shows of a preview and
// what checks of a conversion look at.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace vb::audio {

struct WavFacts {
    std::uint16_t formatTag = 0;  // 1 = PCM (also for an extensible header with PCM inside)
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t blockAlign = 0;
    // Bytes of audio actually present: a data chunk declaring more than the file holds counts
    // what the file holds.
    std::uint64_t dataLength = 0;

    bool isPcm() const { return formatTag == 1; }
    std::uint64_t frameCount() const { return blockAlign ? dataLength / blockAlign : 0; }
    std::uint64_t lengthMs() const { return sampleRate ? frameCount() * 1000 / sampleRate : 0; }
};

// No value for a file that cannot be opened or is not a RIFF/WAVE file with "fmt " and
// "data" chunks.
std::optional<WavFacts> readWavFacts(const std::filesystem::path& file);

}  // namespace vb::audio
