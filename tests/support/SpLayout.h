#pragma once
// SP dictations laid out block by block as a test chooses: the frames of a plain SP file put
// into blocks with chosen starts, counts and header forms, with filler wherever the stream
// breaks off. What comes out says which frames begin a segment of their own (the first after
// a break), for comparing a decode with that of its segments.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vb::test {

// How a block header gives the start of its first frame and its count.
enum class SpHeader {
    Plain,         // start in byte 1 and the top bit of byte 0, count in byte 2
    CountInFive,   // as Plain, but byte 2 0xFF and the count in byte 5
    CountInFiveZ,  // as Plain, but byte 2 zero and the count in byte 5
    Pause,         // start (in bits) in the low half of byte 0 and in byte 3, bytes 1 and 2 zero,
                   // the count in byte 5
};

struct SpBlock {
    static constexpr std::size_t kGoOn = std::numeric_limits<std::size_t>::max();
    // Payload byte where its first frame starts; kGoOn: where the frame before it ends. Between
    // the end of the frame before and a later start lies filler: the stream breaks there.
    std::size_t start = kGoOn;
    // With `start` kGoOn: filler bytes between the end of the frame before and the first frame
    // (a resync whose start moves later by that much), where a frame is left to lay.
    std::size_t later = 0;
    // Frames starting in it; by default as many as start in the block. Fewer leave filler after
    // them, and the next block's frames begin a segment.
    std::optional<std::size_t> frames;
    SpHeader header = SpHeader::Plain;
    std::optional<std::size_t> stated;  // the count the header states, where not `frames`
    int startMoved = 0;                 // bytes the header's start is off its frames' (damage)
    bool empty = false;                 // no frames: 0f 03 00 ff, the mode, ff, then zeros
    std::optional<char> fill;           // the filler's every byte, where not bytes of a pool
    bool lost = false;                  // laid, then left out of the file (a block missing)
};

struct SpLaid {
    std::string file;
    std::vector<std::size_t> segmentStarts;  // index of the first frame of each segment but the first
    std::size_t blocks = 0;                  // audio blocks in the file
};

class SpLayout {
public:
    // The frames of a plain SP file: the first starting its first audio block, every one
    // running on from the one before (as the fixtures' generator writes them).
    explicit SpLayout(const std::string& plainDss);

    const std::vector<std::string>& frames() const { return frames_; }  // 41 bytes each, as decoded

    // The file with the frames laid into `blocks`, then into plain blocks to the last frame.
    SpLaid lay(const std::vector<SpBlock>& blocks) const;

    // The packet libavcodec's dss_sp decoder takes for a frame: its bytes and a zero byte,
    // swapped in 16-bit words as the stream holds them.
    static std::vector<std::uint8_t> packet(const std::string& frame);

private:
    std::string head_;
    std::vector<std::string> frames_;
};

}  // namespace vb::test
