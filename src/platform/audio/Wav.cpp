/*
 * Finds the format and audio size of a WAV file by hopping from chunk header to chunk header,
 * without reading samples. The walk is bounded by the real file size, not by the size in the RIFF
 * header, and ends at the first data chunk, which must come after a format chunk.
 */
#include "platform/audio/Wav.h"

#include <cstring>
#include <fstream>

namespace vb::audio {
namespace {

constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t le32(const unsigned char* p) { return std::uint32_t(le16(p)) | std::uint32_t(le16(p + 2)) << 16; }

bool parseFormat(const unsigned char* p, std::uint32_t size, WavFacts& f) {
    if (size < 16) return false;
    f.formatTag = le16(p);
    f.channels = le16(p + 2);
    f.sampleRate = le32(p + 4);
    f.blockAlign = le16(p + 12);
    f.bitsPerSample = le16(p + 14);
    // The extensible header names its real format in the first two bytes of its sub-format.
    if (f.formatTag == kFormatExtensible && size >= 26) f.formatTag = le16(p + 24);
    return true;
}

}  // namespace

std::optional<WavFacts> readWavFacts(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);

    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff)) return std::nullopt;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return std::nullopt;

    WavFacts facts;
    bool haveFormat = false;
    std::uint64_t pos = sizeof riff;
    while (pos + 8 <= fileSize) {
        unsigned char chunk[8];
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return std::nullopt;
        const std::uint32_t size = le32(chunk + 4);
        const std::uint64_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            // At most 40 bytes are taken, enough for the sub-format at byte 24, while the walk
            // still steps by the declared size. parseFormat turns down fewer than 16.
            const std::uint32_t want = size < sizeof fmt ? size : sizeof fmt;
            if (!in.read(reinterpret_cast<char*>(fmt), want) || !parseFormat(fmt, want, facts)) return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            // The loop condition keeps body within fileSize, so this cannot wrap.
            const std::uint64_t present = fileSize - body;
            facts.dataLength = size < present ? size : present;
            return facts;
        }
        // From 12, a 16-byte chunk leads to 36 and a 5-byte one to 26. pos has 64 bits, so a huge
        // size ends the loop instead of wrapping.
        pos = body + size + (size & 1);  // chunks are padded to even length
    }
    return std::nullopt;
}

}  // namespace vb::audio
