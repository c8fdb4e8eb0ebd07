#include "platform/audio/DssDemuxer.h"

#include <algorithm>
#include <limits>

namespace vb::audio {
namespace {

constexpr std::size_t kBlockHeader = 6;
constexpr std::size_t kPayload = 512 - kBlockHeader;
constexpr std::size_t kSpPacket = 42;
constexpr std::size_t kSpFrame = 41;
constexpr std::size_t kSpShortFrame = 9;
constexpr std::size_t kSp16kFrameBits = 328;
constexpr std::size_t kLpFrameBytes[4] = {24, 20, 4, 1};

std::size_t atLeastZero(long v) { return v < 0 ? 0 : static_cast<std::size_t>(v); }

std::size_t frameCount(const std::uint8_t* h) {
    const std::uint8_t count = h[2] == 0 || h[2] == 0xFF ? h[5] : h[2];
    return count == 0xFF ? 0 : count;
}

// SP reads: a frame of n bytes starting on a word takes n + 1 bytes (the last one is the first
// byte of the next frame, which starts in mid word); one starting in mid word takes n - 1 more.
constexpr std::size_t wordRead(std::size_t frame) { return frame + 1; }
constexpr std::size_t midWordRead(std::size_t frame) { return frame - 1; }

// Variable-rate SP: a frame whose first byte has its top bit clear is a short one.
std::size_t spFrameLength(bool variable, std::uint8_t firstByte) {
    return variable && !(firstByte & 0x80) ? kSpShortFrame : kSpFrame;
}

}  // namespace

DssDemuxer::DssDemuxer(DssCodec codec, bool variableRate)
    : codec_(codec), variable_(variableRate && codec == DssCodec::Sp) {}

std::size_t DssDemuxer::startBits(const std::uint8_t* h) const {
    const std::size_t bits = std::size_t(h[1]) << 4 | h[0] >> 4;
    if (bits != 0) return bits;
    return std::size_t(h[0] & 0x0F) << 8 | h[3];
}

bool DssDemuxer::startsInHeader(const std::uint8_t* h) const {
    // No start given at all reads from the payload's first unit; a start inside the block's own
    // six bytes is none a recorder writes.
    const std::size_t bits = startBits(h);
    if (bits == 0) return false;
    if (codec_ == DssCodec::Lp && h[1]) return 2u * h[1] < kBlockHeader;
    return bits < 8 * kBlockHeader;
}

bool DssDemuxer::startsInMidWord(const std::uint8_t* h) const {
    return codec_ == DssCodec::Sp && (startBits(h) >> 3) % 2 == 1;
}

std::size_t DssDemuxer::anchor(const std::uint8_t* h) const {
    const long bits = static_cast<long>(startBits(h));
    switch (codec_) {
        // In SP a frame starting in mid word is reached through the whole word in front of it.
        case DssCodec::Sp: return atLeastZero((bits >> 3) + (startsInMidWord(h) ? 1 : 0) - long(kBlockHeader));
        // LP frames start on a word, whatever the top half of byte 0 says.
        case DssCodec::Lp: return atLeastZero((h[1] ? 2L * h[1] : bits >> 3) - long(kBlockHeader));
        // Word offset in byte 1, bit offset within the word in the top half of byte 0.
        case DssCodec::Sp16k: return atLeastZero(bits - long(8 * kBlockHeader));
    }
    return 0;
}

std::size_t DssDemuxer::unitsIn(std::size_t payloadBytes) const {
    return codec_ == DssCodec::Sp16k ? payloadBytes / 2 * 16 : payloadBytes;
}

std::uint8_t DssDemuxer::unit(const std::uint8_t* payload, std::size_t i) const {
    if (codec_ != DssCodec::Sp16k) return payload[i];
    const unsigned word = payload[i / 16 * 2] | unsigned(payload[i / 16 * 2 + 1]) << 8;
    return (word >> (15 - i % 16)) & 1u;
}

std::size_t DssDemuxer::headUnits() const {
    if (codec_ == DssCodec::Lp) return 1;
    // A frame on a word has its first byte second in the word.
    if (variable_ && !swap_) return 2;
    return 0;
}

std::size_t DssDemuxer::readLength() const {
    if (collected_.size() < headUnits()) return 0;
    switch (codec_) {
        case DssCodec::Sp:
            return swap_ ? midWordRead(spFrameLength(variable_, swapByte_))
                         : wordRead(spFrameLength(variable_, variable_ ? collected_[1] : 0x80));
        case DssCodec::Lp: return kLpFrameBytes[collected_[0] & 3];
        case DssCodec::Sp16k: return kSp16kFrameBits;
    }
    return 0;
}

std::size_t DssDemuxer::owed(const std::uint8_t* payload, std::size_t units) const {
    if (collected_.empty()) {
        // A frame in mid word whose first byte came with the frame before still needs its read.
        return codec_ == DssCodec::Sp && swap_ ? readLength() : 0;
    }
    if (const std::size_t length = readLength()) return length - collected_.size();
    // Variable-rate SP, one byte of a frame on a word read: the next byte tells its length.
    if (units == 0) return 0;
    return wordRead(spFrameLength(true, payload[0])) - collected_.size();
}

void DssDemuxer::finishRead(std::vector<Packet>& packets) {
    if (resuming_) resumes_.push_back(packets.size());
    resuming_ = false;
    Packet& p = packets.emplace_back();
    const std::vector<std::uint8_t>& r = collected_;
    switch (codec_) {
        case DssCodec::Sp: {
            p.assign(kSpPacket, 0);
            const std::size_t n = swap_ ? r.size() + 1 : r.size() - 1;  // the frame's bytes
            if (!swap_) {
                std::copy(r.begin(), r.end(), p.begin());
                swapByte_ = r[n - 1];
            } else {
                // Back into the decoder's order: the shared word's first byte, then the rest.
                for (std::size_t i = 0; i + 1 < n; i += 2) p[i] = r[i + 1];
                for (std::size_t i = 3; i <= n; i += 2) p[i] = r[i - 3];
                p[1] = swapByte_;
            }
            p[n - 1] = 0;
            swap_ = !swap_;
            break;
        }
        case DssCodec::Lp: p = r; break;
        case DssCodec::Sp16k:
            p.assign(kSp16kFrameBits / 8, 0);
            for (std::size_t i = 0; i < kSp16kFrameBits; ++i)
                if (r[i]) p[i / 8] |= std::uint8_t(0x80u >> (i % 8));
            break;
    }
    collected_.clear();
}

void DssDemuxer::restart(const std::uint8_t* payload, std::size_t bytes, std::size_t at, bool midWord) {
    collected_.clear();
    fresh_ = false;
    resuming_ = started_;
    started_ = true;
    if (codec_ != DssCodec::Sp) return;
    swap_ = midWord;
    swapByte_ = swap_ && at >= 2 && at - 2 < bytes ? payload[at - 2] : 0;
}

DssDemuxer::Stream DssDemuxer::stream() const {
    return {fresh_, started_, resuming_, collected_, swap_, swapByte_, openCounted_};
}

void DssDemuxer::setStream(const Stream& s) {
    fresh_ = s.fresh;
    started_ = s.started;
    resuming_ = s.resuming;
    collected_ = s.collected;
    swap_ = s.swap;
    swapByte_ = s.swapByte;
    openCounted_ = s.openCounted;
}

std::size_t DssDemuxer::owedFrom(const Stream& s, const std::uint8_t* payload, std::size_t units) {
    const Stream now = stream();
    setStream(s);
    const std::size_t need = owed(payload, units);
    setStream(now);
    return need;
}

bool DssDemuxer::pushBlock(const std::uint8_t* block, std::size_t size, std::vector<Packet>& packets) {
    resumes_.clear();
    if (size <= kBlockHeader) return true;
    const std::uint8_t* header = block;
    const std::uint8_t* payload = block + kBlockHeader;
    const std::size_t bytes = std::min(size - kBlockHeader, kPayload);
    const std::size_t units = unitsIn(bytes);
    const std::size_t frames = frameCount(header);
    const std::size_t start = anchor(header);
    // A block without frames carries no mode worth checking; one with frames must be ours
    // (LP is mode 2 or 4, variable-rate SP mode 1).
    const std::uint8_t mode = header[4];
    const bool ours = codec_ == DssCodec::Lp ? mode == 2 || mode == 4 : mode == (variable_ ? 1 : 0);
    if (frames > 0 && !ours) return false;
    if (start > unitsIn(kPayload) || (frames > 0 && startsInHeader(header))) return false;
    if (frames > 0 && !placesBlockBefore(payload, units, start, startsInMidWord(header))) return false;

    const std::size_t need = fresh_ ? 0 : owed(payload, units);
    const bool continued = !fresh_ && need == start;
    std::optional<Before> before;
    if (!continued)
        before = Before{stream(), std::vector<std::uint8_t>(block, block + size), 0, 0, !fresh_ && start < need};
    const std::size_t packetsBefore = packets.size();
    const Placement placed = place(payload, bytes, start, frames, startsInMidWord(header), packets);
    before_.reset();
    goneOn_.reset();
    if (before && placed.read) {
        before->frames = packets.size() - packetsBefore;
        before->started = placed.started;
        before_ = std::move(before);
    }
    if (placed.endedEarly) goneOn_ = goOn(payload, units, placed.stoppedAt);
    return true;
}

bool DssDemuxer::placesBlockBefore(const std::uint8_t* payload, std::size_t units, std::size_t start, bool midWord) {
    // The block before ended its frames early by its count with whole frames' room after them,
    // and this one starts just where those would have left the stream: the count was wrong, and
    // the frames it left out were speech.
    if (fresh_ && goneOn_) {
        const std::size_t need = owedFrom(*goneOn_, payload, units);
        if (need != 0 && need == start) return false;
    }
    const std::size_t need = fresh_ ? 0 : owed(payload, units);
    const bool goesOn = !fresh_ && need == start;
    // The block before disputed which byte of its word the stream's frames start on (below):
    // where this block goes on from the stream and agrees with it, the block before was the
    // one damaged, harmlessly; where it puts its frame on the other byte, or does not go on,
    // the frames since the break were read from the wrong byte of their words.
    if (disputed_) {
        disputed_ = false;
        if (!goesOn || midWord != nextInMidWord()) return false;
    }
    // From here on the block before did not go on from the stream (a break, or the first
    // block): its start came from its own header alone, and this block checks it.
    if (fresh_ || !before_) return true;
    // Read from its header's start, the block before runs a frame its count announced into this
    // block past this block's own first frame: no recorder's break starts inside a frame still
    // owed (a resync's or a pause's start lies later, over filler), so that start was wrong.
    // Blocks of the 16 kHz mode hold their frames whole: a frame running on from one is its
    // count's excess read from the filler, and the next block starts afresh anyway.
    if (codec_ != DssCodec::Sp16k && openCounted_ && start < need) return false;
    if (goesOn) {
        // In SP a start moved by one byte across the middle of a word lands on the same frame
        // grid, every frame then read from the wrong byte of its word. Where this block's
        // header puts its first frame on the other byte of its word than the stream does, one
        // of the two headers is damaged, and the next block tells which. Frames of many lengths
        // (LP's, and variable-rate SP's, whose first bytes tell them) find their own way.
        disputed_ = codec_ == DssCodec::Sp && !variable_ && midWord != nextInMidWord();
        return true;
    }
    // This block does not go on from the block before either: that block stands apart from
    // both neighbours. Where it would have gone on from the stream before it (or, after a
    // pause, started on its first byte), all its count's frames starting in it and the last
    // running on, and this block then goes on from it, its header placed its frames wrong. A
    // recorder's own break cannot give that picture: its frames lie later than the stream
    // before it ends, so read from there they end earlier than this block's start, which lies
    // later still (after its own filler), or they stop early by the count, or, counted past
    // what the block holds (resync and splice blocks), their end says nothing; nor does a
    // count used up at the block's last byte, the frame begun there being none it counts (a
    // resync after it may start just where that frame would end). Nor may its count show its
    // start wrong (misplacedByItsStart).
    const Otherwise o = readBeforeOtherwise(payload, units);
    const bool leadsHere = o.held && !o.placed.endedEarly && !o.uncountedOpen && o.owedHere == start;
    return !leadsHere && !misplacedByItsStart(o);
}

bool DssDemuxer::nextInMidWord() const {
    // The frame after the open one; with none open, the next frame starts the block on a word.
    return !collected_.empty() && !swap_;
}

bool DssDemuxer::lastBlockPlaced() {
    // The last block has no block after it to tell. Where its header puts its first frame
    // inside the frame the stream before it still owes (no break a recorder writes starts
    // there), and going on from the stream instead it would hold all its count's frames and
    // more than it gave, its header placed its frames wrong. A later start, a resync's or a
    // pause's, is taken as it stands, unless its count shows it wrong (misplacedByItsStart):
    // nothing else in the file tells it from a damaged one.
    // Two headers left disputing the stream's byte, one of them damaged, are damage either way.
    if (disputed_) return false;
    if (!before_) return true;
    const Otherwise o = readBeforeOtherwise(nullptr, 0);
    if (before_->startInTail && o.placed.endedEarly && o.frames > before_->frames) return false;
    return !misplacedByItsStart(o);
}

bool DssDemuxer::misplacedByItsStart(const Otherwise& o) const {
    // Placed on the stream, the block before holds all its count's frames and filler after
    // them; placed where its header says, it falls short of its count: by two frames or more
    // (SP and LP resync blocks count one frame more than they hold, and splice blocks more than
    // any block holds, so neither gives this picture), or, in the 16 kHz mode, whose blocks
    // hold their frames whole, by any frame not whole in it.
    if (!o.held || !o.placed.endedEarly) return false;
    const std::size_t count = frameCount(before_->block.data());
    return codec_ == DssCodec::Sp16k ? before_->frames < count : before_->started + 2 <= count;
}

DssDemuxer::Otherwise DssDemuxer::readBeforeOtherwise(const std::uint8_t* payload, std::size_t units) {
    const Stream now = stream();
    const auto lastResumes = resumes_;
    Otherwise o;
    std::vector<Packet> frames;
    o.placed = placeBeforeOtherwise(&frames);
    o.frames = frames.size();
    o.held = o.placed.started == frameCount(before_->block.data());
    o.owedHere = payload && !fresh_ ? owed(payload, units) : 0;
    o.uncountedOpen = swap_ && !openCounted_;
    setStream(now);
    resumes_ = lastResumes;
    return o;
}

DssDemuxer::Placement DssDemuxer::placeBeforeOtherwise(std::vector<Packet>* frames) {
    setStream(before_->stream);
    const std::uint8_t* header = before_->block.data();
    const std::uint8_t* payload = header + kBlockHeader;
    const std::size_t bytes = before_->block.size() - kBlockHeader;
    const std::size_t alternative = fresh_ ? 0 : owed(payload, unitsIn(bytes));
    std::vector<Packet> scratch;
    return place(payload, bytes, alternative, frameCount(header), false, frames ? *frames : scratch);
}

std::optional<DssDemuxer::Stream> DssDemuxer::goOn(const std::uint8_t* payload, std::size_t units, std::size_t pos) {
    // The frame grid read on past the count, to the end of the block, as if the count were not
    // there; only where at least one whole frame more fits does it say anything.
    const Stream now = stream();
    const auto lastResumes = resumes_;
    fresh_ = false;
    std::vector<Packet> scratch;
    readFrom(payload, units, pos, std::numeric_limits<std::size_t>::max(), scratch);
    const Stream grid = stream();
    setStream(now);
    resumes_ = lastResumes;
    if (scratch.empty()) return std::nullopt;
    return grid;
}

DssDemuxer::Placement DssDemuxer::place(const std::uint8_t* payload, std::size_t bytes, std::size_t start,
                                        std::size_t frames, bool midWord, std::vector<Packet>& packets) {
    const std::size_t units = unitsIn(bytes);
    if (fresh_) {
        if (frames == 0) return {};  // a pause goes on
        restart(payload, bytes, start, midWord);
    } else {
        const std::size_t need = owed(payload, units);
        if (need != start) {
            if (frames == 0) {
                collected_.clear();
                fresh_ = true;
                return {};
            }
            // A break block: the bytes in front of its first frame finish the frame the block
            // before counted and ran into it, then filler follows up to the fresh start.
            if (need > 0 && need < start && need <= units && openCounted_) {
                for (std::size_t i = 0; i < need; ++i) collected_.push_back(unit(payload, i));
                finishRead(packets);
            }
            restart(payload, bytes, start, midWord);
        } else {
            for (std::size_t i = 0; i < std::min(start, units); ++i) collected_.push_back(unit(payload, i));
            if (start > units) return {true, false, 0};  // the file ends inside this frame
            if (need > 0) finishRead(packets);
        }
    }
    return readFrom(payload, units, start, frames, packets);
}

DssDemuxer::Placement DssDemuxer::readFrom(const std::uint8_t* payload, std::size_t units, std::size_t pos,
                                           std::size_t frames, std::vector<Packet>& packets) {
    std::size_t started = 0;
    while (pos < units) {
        if (collected_.empty()) {
            // Frames beyond the count are filler: the stream resumes at the next block with frames.
            if (started == frames) {
                fresh_ = true;
                return {true, true, pos, started};
            }
            ++started;
        }
        const std::size_t length = readLength();
        const std::size_t need = (length ? length : headUnits()) - collected_.size();
        const std::size_t take = std::min(need, units - pos);
        for (std::size_t i = 0; i < take; ++i) collected_.push_back(unit(payload, pos + i));
        pos += take;
        if (take < need) break;
        if (length) finishRead(packets);  // else the units that tell the length are in: read on
    }
    // A frame in mid word whose first byte ended the block started in it, where the count says so.
    openCounted_ = !collected_.empty();
    if (codec_ == DssCodec::Sp && collected_.empty() && swap_ && started < frames) {
        ++started;
        openCounted_ = true;
    }
    return {true, false, pos, started};
}

}  // namespace vb::audio
