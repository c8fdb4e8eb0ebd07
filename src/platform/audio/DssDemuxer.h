#pragma once
// Splits the audio blocks of a DSS file into codec frames.
//
// After the header every 512-byte block starts with six bytes: byte 2 how many frames start in
// the block (byte 5 when byte 2 is 0 or 0xFF; 0xFF there means none), byte 4 the audio mode,
// and byte 1 with the top half of byte 0 where, in bits from the block start, the first frame
// starting in the block begins: the bytes in front of it finish the frame the block before left
// open. Pause blocks of one recorder family leave both of those zero and give the start in the
// low half of byte 0 and in byte 3 instead. Frames run on across blocks. A recorder pausing
// writes blocks in which no frame starts (their leading bytes may still finish the open frame;
// the rest is filler), or a block whose frames end early with filler after them; either way the
// next frame starts where the next block with frames says. A block whose first frame is not
// where the stream before it ends is a fresh start too, and the bytes in front of that frame
// finish the frame the block before counted and ran into it. Filler is never read as frames: a
// count is trusted where it stops early, and where a block counts more frames than it holds
// (resync and splice blocks do), the frames its bytes hold are read and the next block's start
// tells the rest. A block whose header puts its frames where neither neighbour has the stream
// (a damaged start or count, seen from the block after it) makes the file a damaged one, and so
// does a break block or the first block whose frames, read from its header's start, run into
// the next block past that block's own first frame or start on the other byte of their words
// than the next blocks' headers say; where a recorder's own break gives the same picture, the
// file is read as it stands.
//
// SP frames come out as the 42-byte packets of libavcodec's dss_sp decoder: the stream holds
// the 41-byte frames as byte-swapped 16-bit words, so every second frame starts in mid word
// and shares a word with the frame before it. In variable-rate SP a frame whose first byte has
// its top bit clear is a short frame of 9 bytes, coming out as a packet of 42 bytes whose tail
// is zero. LP frames come out as G.723.1 frames (24, 20, 4 or 1 bytes by the low bits of their
// first byte). Frames of the 16 kHz mode (328 bits, read from the top bit of each little-endian
// 16-bit word down) come out as 41 bytes, first bit in the top of byte 0.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vb::audio {

enum class DssCodec { Sp, Lp, Sp16k };

class DssDemuxer {
public:
    using Packet = std::vector<std::uint8_t>;

    explicit DssDemuxer(DssCodec codec, bool variableRate = false);

    // One audio block as read from the file: 512 bytes, or fewer when the file ends inside it.
    // Appends the frames it completes to `packets`. False when the block is not an audio block
    // of this stream (another mode): the file is damaged.
    bool pushBlock(const std::uint8_t* block, std::size_t size, std::vector<Packet>& packets);

    // After the last block: false when the header of the last block placed its frames where
    // the stream cannot have gone on (the file is damaged).
    bool lastBlockPlaced();

    // After pushBlock: the indices in its `packets` of the first frames after a break in the
    // stream (a pause, a cut, a resync) that came out of this block, in order.
    const std::vector<std::size_t>& resumedAt() const { return resumes_; }

private:
    // The stream is walked in units: bytes, or bits in the 16 kHz mode.
    std::size_t startBits(const std::uint8_t* header) const;
    std::size_t anchor(const std::uint8_t* header) const;
    bool startsInMidWord(const std::uint8_t* header) const;
    bool startsInHeader(const std::uint8_t* header) const;
    std::size_t unitsIn(std::size_t payloadBytes) const;
    std::uint8_t unit(const std::uint8_t* payload, std::size_t i) const;
    // Units the frame now being read takes; 0 while the units that tell it are still unread.
    std::size_t readLength() const;
    std::size_t headUnits() const;
    // What the open frame still needs from the block whose payload this is.
    std::size_t owed(const std::uint8_t* payload, std::size_t units) const;
    void finishRead(std::vector<Packet>& packets);
    // A fresh start of the stream at unit `at` of the payload.
    void restart(const std::uint8_t* payload, std::size_t bytes, std::size_t at, bool midWord);

    // Where the stream stands between blocks: what the members below hold.
    struct Stream {
        bool fresh;
        bool started;
        bool resuming;
        std::vector<std::uint8_t> collected;
        bool swap;
        std::uint8_t swapByte;
        bool openCounted;
    };
    Stream stream() const;
    void setStream(const Stream& s);
    // What the open frame of `s` would still need from the block whose payload this is.
    std::size_t owedFrom(const Stream& s, const std::uint8_t* payload, std::size_t units);

    struct Placement {
        bool read = false;        // frames were read from the block (no pause block)
        bool endedEarly = false;  // its count ended them before the block's end: filler after
        std::size_t stoppedAt = 0;
        std::size_t started = 0;  // frames that started in the block
    };
    // SP: the frame starting where the open one ends starts in mid word.
    bool nextInMidWord() const;

    // Reads the block's frames, the first of them starting at unit `start`.
    Placement place(const std::uint8_t* payload, std::size_t bytes, std::size_t start, std::size_t frames, bool midWord,
                    std::vector<Packet>& packets);
    // Reads on from unit `pos` while fewer than `frames` frames have started there.
    Placement readFrom(const std::uint8_t* payload, std::size_t units, std::size_t pos, std::size_t frames,
                       std::vector<Packet>& packets);
    // False when this block, starting at `start`, shows that the header of the block before it
    // was damaged: that block cannot be placed in the stream.
    bool placesBlockBefore(const std::uint8_t* payload, std::size_t units, std::size_t start, bool midWord);
    // The stream as it would stand at the block's end had the frames gone on past the count from
    // unit `pos`; nullopt when no whole frame more fits there.
    std::optional<Stream> goOn(const std::uint8_t* payload, std::size_t units, std::size_t pos);
    // The last block read again from the stream in front of it as if it had gone on from there
    // (or, after a pause, started on its first unit); its frames into `frames` when given.
    Placement placeBeforeOtherwise(std::vector<Packet>* frames = nullptr);
    struct Otherwise {
        Placement placed;
        std::size_t frames = 0;      // the frames it gave so
        bool held = false;           // all its count's frames started in it so
        std::size_t owedHere = 0;    // what the stream so would owe the block whose payload was given
        bool uncountedOpen = false;  // its count used up, a frame it does not count begun on its last byte
    };
    // placeBeforeOtherwise, the stream left as it was.
    Otherwise readBeforeOtherwise(const std::uint8_t* payload, std::size_t units);
    // The block before's count shows its header's start wrong: see the definition.
    bool misplacedByItsStart(const Otherwise& o) const;

    DssCodec codec_;
    bool variable_;
    bool fresh_ = true;      // no frame under way: the next block with frames starts one
    bool started_ = false;   // the stream has begun
    bool resuming_ = false;  // the stream broke off: the next frame is the first after
    std::vector<std::size_t> resumes_;
    std::vector<std::uint8_t> collected_;  // units of the frame being read
    bool swap_ = false;                    // SP: the frame being read starts in mid word
    std::uint8_t swapByte_ = 0;            // SP: its first byte, from the word it shares
    bool openCounted_ = false;             // the frame under way is one its block's count announced

    // What the next block needs to check the last one by.
    struct Before {
        Stream stream;                    // the stream in front of the last block
        std::vector<std::uint8_t> block;  // that block
        std::size_t frames;               // the frames it gave
        std::size_t started;              // the frames that started in it
        bool startInTail;                 // its header's start lay inside the frame then owed
    };
    std::optional<Before> before_;  // the last block, where it did not go on from the stream
    std::optional<Stream> goneOn_;  // the last block's frame grid read on past its count
    bool disputed_ = false;         // after a break, the last block's header put its first frame on
                                    // the other byte of its word than the stream did
};

}  // namespace vb::audio
