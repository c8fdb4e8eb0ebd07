#pragma once
// Reads the few header fields of a DSS dictation that the program uses: the three
// demographic values a recorder embeds (priority, worktype, exc/asg) and the facts the
// converter checks (audio mode, declared length).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vb::audio {

struct DssHeaderField {
    std::size_t offset;
    std::size_t size;
};

// Every byte place the reader uses, in one table. The container fields (signature, audio
// mode, lengths) are those the FFmpeg demuxer relies on. The places of priority, worktype
// and exc/asg are our choice: no public format description gives them, so they await
// confirmation on files from real recorders and are changed here, and only here, once known.
//
// Headers of 6 blocks (the 16 kHz mode) share the first block's layout: author at 0x00c,
// creation and completion times at 0x026 and 0x032, HHMMSS at 0x03e. They hold no
// millisecond length at 0x200 (the recorder's model text is there), so their length is the
// HHMMSS one. A real recording of that kind leaves 0x319 and both text places erased (0xFF),
// which reads as no priority and no codes.
struct DssHeaderLayout {
    DssHeaderField signature;  // block count (2, 3 or 6) then "dss"
    DssHeaderField lengthHms;  // ASCII digits HHMMSS
    DssHeaderField lengthMs2;  // 32-bit little-endian milliseconds, two-block headers
    DssHeaderField lengthMs3;  // the same in three-block headers
    DssHeaderField audioMode;  // 0 = SP, 1 = variable-rate SP, 2 or 4 = LP; not read in 6-block headers
    DssHeaderField priority;   // one byte: 0 normal, other values priority, 0xFF unset
    DssHeaderField worktype;   // text, NUL or 0xFF padded
    DssHeaderField excAsg;     // text, NUL or 0xFF padded
};

inline constexpr DssHeaderLayout kDssHeaderLayout{
    .signature = {0x000, 4},
    .lengthHms = {0x03e, 6},
    .lengthMs2 = {0x200, 4},
    .lengthMs3 = {0x212, 4},
    .audioMode = {0x2a4, 1},
    .priority = {0x319, 1},
    .worktype = {0x390, 16},
    .excAsg = {0x3a0, 16},
};

inline constexpr std::size_t kDssBlockSize = 512;
// What an audio block holds after its 6-byte block header.
inline constexpr std::size_t kDssBlockPayload = kDssBlockSize - 6;

// SPVariable: SP with short frames among the full ones. Sp16k: the 16 kHz speech codec of files
// whose header has 6 blocks.
enum class DssAudioMode { SP, SPVariable, LP, Sp16k, Other };

struct DssHeader {
    // "0" for a normal dictation, "1" for a priority one, empty when the recorder set none.
    std::string priority;
    // As stored (UTF-8), up to the first NUL or 0xFF; blanks are kept ("7 " stays "7 ").
    std::string worktype;
    std::string excAsg;
    DssAudioMode audioMode = DssAudioMode::Other;
    int headerBlocks = 2;  // the audio blocks start at headerBlocks * 512
    // The audio length the header declares, when it declares one that can be trusted.
    std::optional<std::uint32_t> lengthMs;
    // The length comes from HHMMSS: whole seconds, the fraction dropped (a recording of 3.624 s
    // says 000003), so the audio lasts from lengthMs to just under a second more.
    bool lengthInWholeSeconds = false;
};

// Opens the file, reads its header and closes it. A file that cannot be opened, is not a
// DSS file or is shorter than its own header gives no header at all.
std::optional<DssHeader> readDssHeader(const std::filesystem::path& file);

}  // namespace vb::audio
