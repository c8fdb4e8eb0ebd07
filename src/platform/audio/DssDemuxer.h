#pragma once
// Splits the audio blocks of a DSS file into codec frames.
//
// After the header every 512-byte block starts with six bytes: byte 0 bit 7 and byte 1 say
// where the first frame starting in the block begins (the bytes in front of it finish the
// frame the block before left open), byte 2 how many frames start in the block, byte 4 the
// audio mode. Frames run on across blocks. A recorder pausing writes blocks in which no frame
// starts (their leading bytes may still finish the open frame; the rest is filler), or a
// block whose frames end early with filler after them; either way the next frame starts where
// the next block with frames says. A block whose first frame is not where the stream before
// it ends is a fresh start too. Byte 2 is trusted over the bytes: filler is never read as
// frames.
//
// SP frames come out as the 42-byte packets of libavcodec's dss_sp decoder: the stream holds
// the 41-byte frames as byte-swapped 16-bit words, so every second frame starts in mid word
// and shares a word with the frame before it. LP frames come out as G.723.1 frames (24, 20,
// 4 or 1 bytes by the low bits of their first byte). Frames of the 16 kHz mode (328 bits,
// read from the top bit of each little-endian 16-bit word down) come out as 41 bytes, first
// bit in the top of byte 0.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vb::audio {

enum class DssCodec { Sp, Lp, Sp16k };

class DssDemuxer {
public:
    using Packet = std::vector<std::uint8_t>;

    explicit DssDemuxer(DssCodec codec);

    // One audio block as read from the file: 512 bytes, or fewer when the file ends inside it.
    // Appends the frames it completes to `packets`. False when the block is not an audio block
    // of this stream (another mode, or counts no block can hold): the file is damaged.
    bool pushBlock(const std::uint8_t* block, std::size_t size, std::vector<Packet>& packets);

private:
    // The stream is walked in units: bytes, or bits in the 16 kHz mode.
    std::size_t anchor(const std::uint8_t* header) const;
    std::size_t unitsIn(std::size_t payloadBytes) const;
    std::uint8_t unit(const std::uint8_t* payload, std::size_t i) const;
    // Units the frame now being read takes; 0 while an LP frame's first byte is still unread.
    std::size_t readLength() const;
    std::size_t frameCapacity() const;
    void finishRead(std::vector<Packet>& packets);
    void restart(const std::uint8_t* header, const std::uint8_t* payload, std::size_t bytes);

    DssCodec codec_;
    bool fresh_ = true;                 // no frame under way: the next block with frames starts one
    std::vector<std::uint8_t> collected_;  // units of the frame being read
    bool swap_ = false;                 // SP: the frame being read starts in mid word
    std::uint8_t swapByte_ = 0;         // SP: its first byte, from the word it shares
};

}  // namespace vb::audio
