#include "support/SpLayout.h"

#include <algorithm>
#include <stdexcept>

namespace vb::test {
namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kBlockHeader = 6;
constexpr std::size_t kPayload = kBlock - kBlockHeader;
constexpr std::size_t kFrame = 41;

// The stream holds its bytes swapped in 16-bit words; swapping again gives them back.
void swapWords(std::string& s) {
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) std::swap(s[i], s[i + 1]);
}

// Bytes no decoder should ever see, different in every block: a payload's worth from a pool.
std::string filler(std::size_t block) {
    static const std::string pool = [] {
        std::string p(8192, '\0');
        unsigned seed = 1;
        for (char& c : p) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 16);
        }
        return p;
    }();
    return pool.substr(block * 509 % (pool.size() - kPayload), kPayload);
}

std::string header(const SpBlock& spec, std::size_t start, std::size_t count) {
    const long at = long(kBlockHeader + start) + spec.startMoved;
    if (at < 0) throw std::invalid_argument("a start before the block");
    const std::size_t offset = static_cast<std::size_t>(at);
    const auto stated = static_cast<char>(spec.stated.value_or(count));
    std::string h(6, '\0');
    h[0] = static_cast<char>(0x0F | (offset % 2 ? 0x80 : 0));
    h[1] = static_cast<char>(offset / 2);
    h[2] = stated;
    h[3] = '\xff';
    h[4] = 0;  // SP
    h[5] = '\xff';
    switch (spec.header) {
        case SpHeader::Plain: break;
        case SpHeader::CountInFive: h[2] = '\xff', h[5] = stated; break;
        case SpHeader::CountInFiveZ: h[2] = 0, h[5] = stated; break;
        case SpHeader::Pause: {
            const std::size_t bits = 8 * offset;
            h[0] = static_cast<char>(bits >> 8);
            h[1] = 0;
            h[2] = 0;
            h[3] = static_cast<char>(bits & 0xFF);
            h[5] = stated;
            break;
        }
    }
    return h;
}

}  // namespace

SpLayout::SpLayout(const std::string& plainDss) {
    const std::size_t headSize = plainDss.empty() ? 0 : static_cast<unsigned char>(plainDss[0]) * kBlock;
    head_ = plainDss.substr(0, headSize);
    std::string stream;
    std::size_t count = 0;
    for (std::size_t at = headSize; at + kBlock <= plainDss.size(); at += kBlock) {
        count += static_cast<unsigned char>(plainDss[at + 2]);
        stream += plainDss.substr(at + kBlockHeader, kPayload);
    }
    swapWords(stream);
    if (count * kFrame > stream.size()) throw std::invalid_argument("not a plain SP file");
    for (std::size_t i = 0; i < count; ++i) frames_.push_back(stream.substr(i * kFrame, kFrame));
}

SpLaid SpLayout::lay(const std::vector<SpBlock>& blocks) const {
    SpLaid out{head_, {}, 0};
    std::size_t next = 0;  // the first frame not yet laid
    std::string rest;      // what the last frame laid still has to put into the next block
    bool broken = false;   // the stream broke off: the next frame begins a segment
    for (std::size_t b = 0; next < frames_.size() || !rest.empty(); ++b) {
        const SpBlock spec = b < blocks.size() ? blocks[b] : SpBlock{};
        std::string payload(kPayload, '\0');
        if (spec.empty) {
            if (!rest.empty()) throw std::invalid_argument("an empty block inside a frame");
            out.file.append("\x0f\x03\x00\xff\x00\xff", 6);
            out.file += payload;
            broken = true;
            ++out.blocks;
            continue;
        }
        payload = spec.fill ? std::string(kPayload, *spec.fill) : filler(b);
        std::copy(rest.begin(), rest.end(), payload.begin());
        // With no frame left to lay there is no first frame to move later.
        const std::size_t later = next < frames_.size() ? spec.later : 0;
        const std::size_t start = spec.start == SpBlock::kGoOn ? rest.size() + later : spec.start;
        if (start < rest.size() || start >= kPayload) throw std::invalid_argument("a start inside the frame before");
        if (start > rest.size()) broken = true;
        rest.clear();
        std::size_t laid = 0, pos = start;
        const std::size_t limit = spec.frames.value_or(kPayload);
        for (; laid < limit && pos < kPayload && next < frames_.size(); ++laid, ++next, pos += kFrame) {
            if (broken && next > 0) out.segmentStarts.push_back(next);
            broken = false;
            const std::string& f = frames_[next];
            const std::size_t here = std::min(kFrame, kPayload - pos);
            std::copy(f.begin(), f.begin() + std::ptrdiff_t(here), payload.begin() + std::ptrdiff_t(pos));
            rest = f.substr(here);
        }
        if (spec.frames && laid < *spec.frames) throw std::invalid_argument("more frames than start in the block");
        // Frames ended by the count with room after them: filler to the block's end.
        if (pos < kPayload && next < frames_.size()) broken = true;
        // After the last frame the recording ends: zeros, as the fixtures' generator pads.
        if (next == frames_.size() && rest.empty() && pos < kPayload)
            std::fill(payload.begin() + std::ptrdiff_t(pos), payload.end(), '\0');
        swapWords(payload);
        if (spec.lost) continue;
        out.file += header(spec, start, laid);
        out.file += payload;
        ++out.blocks;
    }
    return out;
}

std::vector<std::uint8_t> SpLayout::packet(const std::string& frame) {
    std::string p = frame + '\0';
    swapWords(p);
    return {p.begin(), p.end()};
}

}  // namespace vb::test
