/*
 * Pulls a fixed set of fields out of a DSS header that is first read whole into memory. The first
 * signature byte gives the header's size in blocks, which decides how many bytes are read, which
 * millisecond field applies and whether the audio mode byte is looked at. The helpers index the
 * buffer without bounds checks of their own, relying on its size being settled before they run.
 */
#include "platform/audio/DssHeader.h"

#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/text/BasicText.h"

namespace vb::audio {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr bool insideTwoBlocks(DssHeaderField f) { return f.offset + f.size <= 2 * kDssBlockSize; }
// The smallest header accepted has two blocks, 1024 bytes, so a field that passes here lies inside
// a header of any accepted size; excAsg, for one, ends at byte 944.
static_assert(insideTwoBlocks(kDssHeaderLayout.lengthMs3) && insideTwoBlocks(kDssHeaderLayout.priority) &&
              insideTwoBlocks(kDssHeaderLayout.worktype) && insideTwoBlocks(kDssHeaderLayout.excAsg));

std::string_view fieldView(const Bytes& head, DssHeaderField f) {
    return {reinterpret_cast<const char*>(head.data()) + f.offset, f.size};
}

std::uint32_t readLe32(const Bytes& head, DssHeaderField f) {
    const unsigned char* p = head.data() + f.offset;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Recorder text fields end at the first NUL, or at erased flash (0xFF).
std::string fieldText(const Bytes& head, DssHeaderField f) {
    std::string_view raw = fieldView(head, f);
    // The explicit length of 2 keeps the leading NUL in the search set. With neither byte found,
    // end is npos and substr takes the whole field.
    const std::size_t end = raw.find_first_of(std::string_view("\0\xff", 2));
    return text::Cp1252ToUtf8(raw.substr(0, end));
}

std::string priorityText(const Bytes& head) {
    const unsigned char b = head[kDssHeaderLayout.priority.offset];
    if (b == 0xFF) return "";
    return b == 0 ? "0" : "1";
}

// 010203 gives 1 * 3600 + 2 * 60 + 3 = 3723. One non-digit, such as an erased 0xFF, means no time
// at all; minutes and seconds above 59 are not turned away.
std::optional<std::uint32_t> hmsSeconds(const Bytes& head) {
    const std::string_view digits = fieldView(head, kDssHeaderLayout.lengthHms);
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    auto two = [&](std::size_t at) { return std::uint32_t((digits[at] - '0') * 10 + (digits[at + 1] - '0')); };
    return two(0) * 3600 + two(2) * 60 + two(4);
}

// The millisecond field is trusted only when it is set and agrees with the HHMMSS text (when
// that is present): a field misread would otherwise fail every conversion as cut short.
void readLength(const Bytes& head, int blocks, DssHeader& h) {
    const std::optional<std::uint32_t> secs = hmsSeconds(head);
    if (blocks != 6) {
        const std::uint32_t ms = readLe32(head, blocks == 3 ? kDssHeaderLayout.lengthMs3 : kDssHeaderLayout.lengthMs2);
        const bool msSet = ms != 0 && ms != 0xFFFFFFFFu;
        // Compared in whole seconds with one second of leeway: a text of 3 seconds accepts 2000 to
        // 4999 ms, so 3624 passes and 5000 falls through to the text.
        if (msSet && (!secs || (ms / 1000 + 1 >= *secs && ms / 1000 <= *secs + 1))) {
            h.lengthMs = ms;
            return;
        }
    }
    if (secs && *secs > 0) {
        h.lengthMs = *secs * 1000;
        h.lengthInWholeSeconds = true;
    }
}

DssAudioMode audioMode(const Bytes& head) {
    switch (head[kDssHeaderLayout.audioMode.offset]) {
        case 0: return DssAudioMode::SP;
        case 1: return DssAudioMode::SPVariable;
        case 2:
        case 4: return DssAudioMode::LP;
        default: return DssAudioMode::Other;
    }
}

}  // namespace

std::optional<DssHeader> readDssHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    unsigned char sig[4];
    if (!in.read(reinterpret_cast<char*>(sig), sizeof sig)) return std::nullopt;
    if (std::memcmp(sig + 1, "dss", 3) != 0 || (sig[0] != 2 && sig[0] != 3 && sig[0] != 6)) return std::nullopt;
    const int blocks = sig[0];

    Bytes head(kDssBlockSize * blocks);
    std::memcpy(head.data(), sig, sizeof sig);
    if (!in.read(reinterpret_cast<char*>(head.data()) + sizeof sig, head.size() - sizeof sig)) return std::nullopt;

    DssHeader h;
    h.priority = priorityText(head);
    h.worktype = fieldText(head, kDssHeaderLayout.worktype);
    h.excAsg = fieldText(head, kDssHeaderLayout.excAsg);
    h.audioMode = blocks == 6 ? DssAudioMode::Sp16k : audioMode(head);
    h.headerBlocks = blocks;
    readLength(head, blocks, h);
    return h;
}

}  // namespace vb::audio
