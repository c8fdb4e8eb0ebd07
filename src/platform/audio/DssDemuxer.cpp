#include "platform/audio/DssDemuxer.h"

#include <algorithm>

namespace vb::audio {
namespace {

constexpr std::size_t kBlockHeader = 6;
constexpr std::size_t kPayload = 512 - kBlockHeader;
constexpr std::size_t kSpPacket = 42;
constexpr std::size_t kSpSwappedRead = 40;
constexpr std::size_t kSp16kFrameBits = 328;
constexpr std::size_t kLpFrameBytes[4] = {24, 20, 4, 1};

std::size_t atLeastZero(long v) { return v < 0 ? 0 : static_cast<std::size_t>(v); }

}  // namespace

DssDemuxer::DssDemuxer(DssCodec codec) : codec_(codec) {}

std::size_t DssDemuxer::anchor(const std::uint8_t* h) const {
    switch (codec_) {
        // In SP a frame starting in mid word is reached through the whole word in front of it.
        case DssCodec::Sp: return atLeastZero(2L * h[1] + ((h[0] & 0x80) ? 2 : 0) - long(kBlockHeader));
        case DssCodec::Lp: return atLeastZero(2L * h[1] - long(kBlockHeader));
        // Word offset in byte 1, bit offset within the word in the top half of byte 0.
        case DssCodec::Sp16k: return atLeastZero(16L * h[1] + (h[0] >> 4) - long(8 * kBlockHeader));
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

std::size_t DssDemuxer::readLength() const {
    switch (codec_) {
        case DssCodec::Sp: return swap_ ? kSpSwappedRead : kSpPacket;
        case DssCodec::Lp: return collected_.empty() ? 0 : kLpFrameBytes[collected_[0] & 3];
        case DssCodec::Sp16k: return kSp16kFrameBits;
    }
    return 0;
}

std::size_t DssDemuxer::frameCapacity() const {
    switch (codec_) {
        case DssCodec::Sp: return kPayload / kSpSwappedRead + 1;
        case DssCodec::Lp: return kPayload;
        case DssCodec::Sp16k: return kPayload * 8 / kSp16kFrameBits + 1;
    }
    return 0;
}

void DssDemuxer::finishRead(std::vector<Packet>& packets) {
    Packet& p = packets.emplace_back();
    const std::vector<std::uint8_t>& r = collected_;
    switch (codec_) {
        case DssCodec::Sp:
            p.assign(kSpPacket, 0);
            if (!swap_) {
                std::copy(r.begin(), r.end(), p.begin());
                swapByte_ = r[40];
            } else {
                // Back into the decoder's order: the shared word's first byte, then the rest.
                for (std::size_t i = 0; i + 2 < kSpPacket; i += 2) p[i] = r[i + 1];
                for (std::size_t i = 3; i < kSpPacket; i += 2) p[i] = r[i - 3];
                p[1] = swapByte_;
            }
            p[40] = 0;
            swap_ = !swap_;
            break;
        case DssCodec::Lp: p = r; break;
        case DssCodec::Sp16k:
            p.assign(kSp16kFrameBits / 8, 0);
            for (std::size_t i = 0; i < kSp16kFrameBits; ++i)
                if (r[i]) p[i / 8] |= std::uint8_t(0x80u >> (i % 8));
            break;
    }
    collected_.clear();
}

void DssDemuxer::restart(const std::uint8_t* header, const std::uint8_t* payload, std::size_t bytes) {
    collected_.clear();
    fresh_ = false;
    if (codec_ != DssCodec::Sp) return;
    swap_ = (header[0] & 0x80) != 0;
    const std::size_t at = anchor(header);
    swapByte_ = swap_ && at >= 2 && at - 2 < bytes ? payload[at - 2] : 0;
}

bool DssDemuxer::pushBlock(const std::uint8_t* block, std::size_t size, std::vector<Packet>& packets) {
    if (size <= kBlockHeader) return true;
    const std::uint8_t* header = block;
    const std::uint8_t* payload = block + kBlockHeader;
    const std::size_t bytes = std::min(size - kBlockHeader, kPayload);
    const std::size_t units = unitsIn(bytes);
    const std::size_t frames = header[2];
    const std::size_t start = anchor(header);
    // A block without frames carries no mode worth checking; one with frames must be ours
    // (LP is mode 2 or 4).
    const bool ours = codec_ == DssCodec::Lp ? header[4] == 2 || header[4] == 4 : header[4] == 0;
    if (frames > 0 && !ours) return false;
    if (frames > frameCapacity() || start > unitsIn(kPayload)) return false;

    if (fresh_) {
        if (frames == 0) return true;  // a pause goes on
        restart(header, payload, bytes);
    } else {
        // What the open frame still needs: its read's remaining units, or a whole swapped SP
        // read whose first byte came with the frame before.
        std::size_t owed = 0;
        if (!collected_.empty()) owed = readLength() - collected_.size();
        else if (codec_ == DssCodec::Sp && swap_) owed = kSpSwappedRead;
        if (owed != start) {
            if (frames == 0) {
                collected_.clear();
                fresh_ = true;
                return true;
            }
            restart(header, payload, bytes);
        } else {
            for (std::size_t i = 0; i < std::min(start, units); ++i) collected_.push_back(unit(payload, i));
            if (start > units) return true;  // the file ends inside this frame
            if (owed > 0) finishRead(packets);
        }
    }

    std::size_t pos = start;
    std::size_t started = 0;
    while (pos < units) {
        if (collected_.empty()) {
            // Frames beyond the count are filler: the stream resumes at the next block with frames.
            if (started == frames) {
                fresh_ = true;
                return true;
            }
            ++started;
        }
        if (readLength() == 0) collected_.push_back(unit(payload, pos++));
        const std::size_t need = readLength() - collected_.size();
        const std::size_t take = std::min(need, units - pos);
        for (std::size_t i = 0; i < take; ++i) collected_.push_back(unit(payload, pos + i));
        pos += take;
        if (take < need) break;
        finishRead(packets);
    }
    return true;
}

}  // namespace vb::audio
