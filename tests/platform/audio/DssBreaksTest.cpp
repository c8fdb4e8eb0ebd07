// A recorder's own breaks in an SP dictation (pauses, resyncs, splices, counts in byte 5, empty
// blocks), laid anywhere in it: every one converts, and decodes as its segments decode, each by
// a fresh decoder, every frame its blocks count included. A damaged start is still refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/audio/DssConverter.h"
#include "platform/audio/DssDemuxer.h"
#include "support/MakeDss.h"
#include "support/SpLayout.h"
#include "support/TestSupport.h"

namespace vb::audio {
namespace {

namespace fs = std::filesystem;
using test::SpBlock;
using test::SpHeader;
using test::SpLaid;
using test::SpLayout;
constexpr std::size_t kBlock = 512;
constexpr int kRate = 16000;

// Generated SP dictations of 2, 6 and 60 seconds, made in one run of the generator.
const std::string& dictation(const char* seconds) {
    static const std::vector<std::pair<std::string, std::string>> made = [] {
        const test::TempDir dir;
        std::vector<test::DssSample> samples;
        for (const char* s : {"2", "6", "60"}) samples.push_back({dir / (std::string(s) + ".dss"), {"--seconds", s}});
        test::makeDss(samples);
        std::vector<std::pair<std::string, std::string>> m;
        for (const auto& sample : samples) m.emplace_back(sample.options[1], test::readFile(sample.out));
        return m;
    }();
    for (const auto& [s, bytes] : made)
        if (s == seconds) return bytes;
    throw std::invalid_argument(seconds);
}

// The frames our demuxer gives, where it starts a fresh decoder, and whether it placed every
// block: what the converter decodes.
struct Demuxed {
    bool placed = true;
    std::vector<DssDemuxer::Packet> packets;
    std::vector<std::size_t> resumes;
};

Demuxed demux(const std::string& file) {
    Demuxed d;
    DssDemuxer demuxer(DssCodec::Sp);
    std::vector<DssDemuxer::Packet> packets;
    for (std::size_t at = static_cast<unsigned char>(file[0]) * kBlock; at < file.size(); at += kBlock) {
        packets.clear();
        const auto* block = reinterpret_cast<const std::uint8_t*>(file.data() + at);
        if (!demuxer.pushBlock(block, std::min(kBlock, file.size() - at), packets)) {
            d.placed = false;
            return d;
        }
        for (std::size_t i : demuxer.resumedAt()) d.resumes.push_back(d.packets.size() + i);
        d.packets.insert(d.packets.end(), packets.begin(), packets.end());
    }
    d.placed = demuxer.lastBlockPlaced();
    return d;
}

std::vector<DssDemuxer::Packet> packetsOf(const SpLayout& layout) {
    std::vector<DssDemuxer::Packet> packets;
    for (const std::string& f : layout.frames()) packets.push_back(SpLayout::packet(f));
    return packets;
}

// The demuxer gives every frame laid, and starts afresh just where a segment begins.
void expectFramesAndSegments(const std::vector<DssDemuxer::Packet>& frames, const SpLaid& laid,
                             const std::string& name) {
    const Demuxed d = demux(laid.file);
    ASSERT_TRUE(d.placed) << name << ": refused";
    ASSERT_EQ(d.packets.size(), frames.size()) << name;
    for (std::size_t i = 0; i < d.packets.size(); ++i) ASSERT_EQ(d.packets[i], frames[i]) << name << ": frame " << i;
    EXPECT_EQ(d.resumes, laid.segmentStarts) << name;
}

struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

// The frames decoded segment by segment, each segment by a fresh dss_sp decoder, and resampled
// as one stream from the decoder's true 11 kHz to 16 kHz.
std::vector<std::int16_t> decodeSegments(const std::vector<std::string>& frames,
                                         const std::vector<std::size_t>& segmentStarts) {
    std::vector<std::int16_t> out;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* rawSwr = nullptr;
    EXPECT_GE(
        swr_alloc_set_opts2(&rawSwr, &mono, AV_SAMPLE_FMT_S16, kRate, &mono, AV_SAMPLE_FMT_S16, 11000, 0, nullptr), 0);
    std::unique_ptr<SwrContext, SwrFree> swr(rawSwr);
    EXPECT_GE(swr_init(swr.get()), 0);
    auto resample = [&](const std::uint8_t** in, int samples) {
        const int room = swr_get_out_samples(swr.get(), samples);
        if (room <= 0) return room;
        std::vector<std::int16_t> buffer(static_cast<std::size_t>(room));
        std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(buffer.data())};
        const int n = swr_convert(swr.get(), planes, room, in, samples);
        if (n > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + n);
        return n;
    };
    std::unique_ptr<AVCodecContext, CodecFree> decoder;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    auto receive = [&] {
        while (avcodec_receive_frame(decoder.get(), frame) >= 0) {
            resample(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
        }
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i == 0 || std::find(segmentStarts.begin(), segmentStarts.end(), i) != segmentStarts.end()) {
            if (decoder) {
                avcodec_send_packet(decoder.get(), nullptr);
                receive();
            }
            decoder.reset(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_DSS_SP)));
            av_channel_layout_uninit(&decoder->ch_layout);
            decoder->ch_layout = AV_CHANNEL_LAYOUT_MONO;
            decoder->sample_rate = 11025;
            EXPECT_EQ(avcodec_open2(decoder.get(), decoder->codec, nullptr), 0);
        }
        std::vector<std::uint8_t> p = SpLayout::packet(frames[i]);
        packet->data = p.data();
        packet->size = static_cast<int>(p.size());
        EXPECT_EQ(avcodec_send_packet(decoder.get(), packet), 0);
        packet->data = nullptr;
        packet->size = 0;
        receive();
    }
    if (decoder) {
        avcodec_send_packet(decoder.get(), nullptr);
        receive();
    }
    while (resample(nullptr, 0) > 0) {}
    av_packet_free(&packet);
    av_frame_free(&frame);
    return out;
}

using test::samplesOf;

// The header of audio block `b` of a file, as hex.
std::string headerOf(const std::string& file, std::size_t b) {
    static const char* hex = "0123456789abcdef";
    const std::size_t at = static_cast<unsigned char>(file[0]) * kBlock + b * kBlock;
    std::string h;
    for (std::size_t i = 0; i < 6; ++i) {
        const auto c = static_cast<unsigned char>(file[at + i]);
        if (i) h += ' ';
        h += hex[c >> 4];
        h += hex[c & 15];
    }
    return h;
}

// Where the frame running into block `b` of the plain layout ends: the block's natural start.
std::size_t naturalStart(std::size_t b) { return (41 - (b * 506) % 41) % 41; }

// Specs: `before` plain blocks, then `rest`.
std::vector<SpBlock> at(std::size_t before, std::vector<SpBlock> rest) {
    std::vector<SpBlock> v(before);
    v.insert(v.end(), rest.begin(), rest.end());
    return v;
}

SpBlock startingAt(std::size_t start, SpHeader header = SpHeader::Plain, std::optional<std::size_t> stated = {}) {
    SpBlock b;
    b.start = start;
    b.header = header;
    b.stated = stated;
    return b;
}
SpBlock endingEarly(std::size_t frames) {
    SpBlock b;
    b.frames = frames;
    return b;
}
SpBlock emptyBlock() {
    SpBlock b;
    b.empty = true;
    return b;
}
// A resync: its first frame `later` bytes after the end of the frame before, over filler (of
// one byte throughout where `fill` is given).
SpBlock resync(std::size_t later, std::optional<char> fill = {}) {
    SpBlock b;
    b.later = later;
    b.fill = fill;
    return b;
}
// A splice block stating 19 frames, its first `later` bytes after the end of the frame before.
SpBlock splice(std::size_t later) {
    SpBlock b = resync(later);
    b.stated = 19;
    return b;
}
// The block `b` with its header's start `bytes` off its frames' (damage).
SpBlock movedBy(int bytes, SpBlock b = {}) {
    b.startMoved = bytes;
    return b;
}

// A recorder's pause block as one maker writes it: 12 frames from byte 47 (bit 376).
const SpBlock kPause = startingAt(41, SpHeader::Pause);

TEST(DssBreaks, APlainRelayIsTheFileItself) {
    for (const char* seconds : {"2", "6"}) {
        const std::string& plain = dictation(seconds);
        const SpLaid laid = SpLayout(plain).lay({});
        EXPECT_TRUE(laid.file == plain) << seconds << " s";
        EXPECT_TRUE(laid.segmentStarts.empty());
    }
}

struct Form {
    std::string name;
    const char* seconds;
    std::vector<SpBlock> blocks;
    std::vector<std::string> headers = {};  // the headers it must have, from block `from` on
    std::size_t from = 0;
    std::size_t lastBlock = 0;  // the break's block, where it must be the last of the file
    bool convert = true;        // through the converter too, not only the demuxer
};

// The form gives every frame and starts afresh at each segment; it converts, and its samples
// are, one for one, those of its segments decoded afresh.
void expectDecodesAsItsSegments(const Form& f, const fs::path& dir) {
    SCOPED_TRACE(f.name);
    const SpLayout layout(dictation(f.seconds));
    const SpLaid laid = layout.lay(f.blocks);
    for (std::size_t i = 0; i < f.headers.size(); ++i) ASSERT_EQ(headerOf(laid.file, f.from + i), f.headers[i]);
    if (f.lastBlock) {
        ASSERT_EQ(laid.blocks, f.lastBlock + 1) << "the break is the last block";
    }
    expectFramesAndSegments(packetsOf(layout), laid, f.name);
    if (!f.convert) return;
    test::writeFile(dir / "form.dss", laid.file);
    FfmpegDssConverter converter;
    ASSERT_EQ(converter.writeFile(dir / "form.dss", dir / "form.wav", kRate), kConversionOk);
    const auto ours = samplesOf(dir / "form.wav");
    fs::remove(dir / "form.wav");
    const auto segments = decodeSegments(layout.frames(), laid.segmentStarts);
    ASSERT_EQ(ours.size(), segments.size());
    EXPECT_TRUE(ours == segments) << "sample for sample";
}

TEST(DssBreaks, EveryFormDecodesAsItsSegments) {
    std::vector<Form> forms = {
        {"the public pause triple, blocks 15 to 17",
         "6",
         at(16, {kPause}),
         {"0f 15 0c ff 00 ff", "01 00 00 78 00 0c", "8f 10 0c ff 00 ff"},
         15},
        {"a pause at the first block", "2", {kPause}, {"01 00 00 78 00 0c"}},
        {"a pause at a middle block, run into", "2", at(3, {kPause})},
        {"a pause at the last block, run into", "2", at(6, {kPause}), {}, 0, 6},
        {"a pause after a block ending with filler", "2", at(2, {endingEarly(9), kPause})},
        {"two pauses in a row", "2", at(2, {kPause, kPause})},
        {"three pauses in a row", "2", at(3, {kPause, kPause, kPause})},
        {"a pause then a resync", "2", at(2, {kPause, startingAt(70, SpHeader::Plain, 14)})},
        {"two resyncs in a row, each 20 bytes later than the stream leads",
         "2",
         at(2, {resync(20), resync(20)}),
         {"8f 10 0c ff 00 ff", "8f 13 0c ff 00 ff", "8f 16 0c ff 00 ff", "8f 0f 0c ff 00 ff"},
         1},
        {"three resyncs in a row over filler of zeros, of 0xff and of other bytes", "2",
         at(2, {resync(20, '\0'), resync(20, '\xff'), resync(20)})},
        {"a pause, a splice, then a resync", "2", at(2, {kPause, splice(41), resync(20)})},
        {"a resync whose one frame runs into a pause: two segments begin in the pause block", "2",
         at(3, {startingAt(480, SpHeader::Plain, 2), kPause})},
        {"empty blocks between a block ending with filler and a pause", "2",
         at(2, {endingEarly(5), emptyBlock(), emptyBlock(), kPause})},
        {"a pause block going on from the stream", "2", at(3, {startingAt(SpBlock::kGoOn, SpHeader::Pause)})},
        {"a count in byte 5, byte 2 0xff", "2", at(3, {startingAt(SpBlock::kGoOn, SpHeader::CountInFive)})},
        {"a count in byte 5, byte 2 zero", "2", at(3, {startingAt(SpBlock::kGoOn, SpHeader::CountInFiveZ)})},
        {"56 empty blocks in front", "2", std::vector<SpBlock>(56, emptyBlock())},
        {"56 empty blocks in front of a pause", "2",
         [] {
             std::vector<SpBlock> v(56, emptyBlock());
             v.push_back(kPause);
             return v;
         }()},
    };
    // A pause every third block of a minute.
    std::vector<SpBlock> many;
    for (std::size_t b = 0; b < 200; ++b) many.push_back(b % 3 == 1 ? kPause : SpBlock{});
    forms.push_back({"a pause every third block of a minute", "60", many});
    // A resync: the start moved later over filler, by every even number of bytes, the count
    // more than the block holds; and a splice block stating 19 at every shift. Every one is
    // demuxed; those around whole frames, where both starts lead on to the same grid, and a
    // few others are converted too.
    const auto converted = [](std::size_t shift) { return shift % 41 <= 1 || shift % 41 == 40 || shift % 30 == 2; };
    for (std::size_t shift = 2; shift <= 120; shift += 2)
        forms.push_back({"a resync moved by " + std::to_string(shift),
                         "2",
                         at(3, {startingAt(naturalStart(3) + shift, SpHeader::Plain, 14)}),
                         {},
                         0,
                         0,
                         converted(shift)});
    for (std::size_t shift = 0; shift < 120; ++shift)
        forms.push_back({"a splice stating 19 moved by " + std::to_string(shift),
                         "2",
                         at(3, {startingAt(naturalStart(3) + shift, SpHeader::Plain, 19)}),
                         {},
                         0,
                         0,
                         converted(shift)});

    test::TempDir dir;
    for (const Form& f : forms) expectDecodesAsItsSegments(f, dir.path());
}

// A break at every block of a one-minute dictation: a pause run into, two pauses in a row, a
// resync, a splice, runs of resyncs and a resync after a pause and a splice. The frames and the
// fresh starts the demuxer gives are what the converter decodes, so they alone are compared here.
TEST(DssBreaks, ABreakAtEveryBlockOfAMinute) {
    const SpLayout layout(dictation("60"));
    const auto frames = packetsOf(layout);
    const std::size_t blocks = layout.lay({}).blocks;
    ASSERT_GT(blocks, 190u);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t tail = naturalStart(b);
        const struct {
            const char* name;
            std::vector<SpBlock> rest;
        } kinds[] = {
            {"a pause", {kPause}},
            {"two pauses", {kPause, kPause}},
            {"a resync", {startingAt(tail + 2, SpHeader::Plain, 14)}},
            {"a splice", {startingAt(tail + 41, SpHeader::Plain, 19)}},
            {"two resyncs", {resync(20), resync(20)}},
            {"three resyncs", {resync(20, '\0'), resync(20, '\xff'), resync(20)}},
            {"a resync after a pause and a splice", {kPause, splice(41), resync(2)}},
        };
        for (const auto& k : kinds)
            expectFramesAndSegments(frames, layout.lay(at(b, k.rest)),
                                    std::string(k.name) + " at block " + std::to_string(b));
    }
}

// A start moved off its frames, the block after going on from where they really lie: read from
// the moved start, the stream runs a frame into the next block past that block's own first
// frame, or reads every frame from the wrong byte of its word, which the next header's mid-word
// bit gives away. The file is damaged and says so, in every block but the last: the first, a
// middle one, a pause block with filler in front, the block after a pause. Only the last
// block, which no block after it checks, converts with its frames read where its header says.
TEST(DssBreaks, AStartTheNextBlockShowsWrongIsRefused) {
    test::TempDir dir;
    FfmpegDssConverter converter;
    const SpLayout layout(dictation("2"));
    const std::size_t last = layout.lay({}).blocks - 1;
    const std::vector<int> on = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        const char* where;
        std::vector<int> moves;
        std::size_t block;  // where the damaged block is, or the blocks in `before`
        std::vector<SpBlock> before = {};
        SpBlock damaged = {};
        int expected = kConversionDecodeFailed;
    } rows[] = {
        {"the first block", {-2, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
        {"a middle block", {-2, 1, 2, 3, 4, 5, 6, 7, 8}, 3},
        {"the first block, a pause block", on, 0, {}, kPause},
        {"a pause block after the frame run into it", on, 3, {}, kPause},
        // The block after it goes on from the stream, the one after that does not.
        {"the first block, a pause block from byte 68", {1}, 0, {}, startingAt(68, SpHeader::Pause)},
        // Its frames start in mid word: one byte on names the same word (below).
        {"the block after a pause", {-1, 2, 3, 4, 5, 6, 7, 8}, 3, {kPause}},
        {"the last block", on, last, {}, {}, kConversionOk},
    };
    for (const auto& r : rows)
        for (int m : r.moves) {
            std::vector<SpBlock> blocks = r.before;
            blocks.push_back(movedBy(m, r.damaged));
            test::writeFile(dir / "damaged.dss", layout.lay(at(r.block, blocks)).file);
            EXPECT_EQ(converter.writeFile(dir / "damaged.dss", dir / "damaged.wav", kRate), r.expected)
                << r.where << " moved by " << m;
            EXPECT_EQ(fs::exists(dir / "damaged.wav"), r.expected == kConversionOk) << r.where << " moved by " << m;
            fs::remove(dir / "damaged.wav");
        }
}

// The same at every block of a minute but the last: a pause block's start moved on over its
// frames, and a block lost after a pause block, which the file cannot tell from such a start.
// One byte on across the middle of a word, where the stream itself names that word, is the
// stream read as it is: every frame delivered.
TEST(DssBreaks, AStartTheNextBlockShowsWrongIsRefusedAtEveryBlock) {
    const SpLayout layout(dictation("60"));
    const auto frames = packetsOf(layout);
    const std::size_t blocks = layout.lay({}).blocks;
    SpBlock lost;
    lost.lost = true;
    for (std::size_t b = 0; b + 1 < blocks; ++b) {
        for (int m = 1; m <= 8; ++m)
            EXPECT_FALSE(demux(layout.lay(at(b, {movedBy(m, kPause)})).file).placed)
                << "a pause block at " << b << " moved by " << m;
        if (b + 2 < blocks) {
            EXPECT_FALSE(demux(layout.lay(at(b, {kPause, lost})).file).placed) << "a block lost after a pause at " << b;
        }
        if (naturalStart(b) % 2 == 1) {
            const Demuxed d = demux(layout.lay(at(b, {movedBy(1)})).file);
            EXPECT_TRUE(d.placed && d.packets == frames) << "block " << b << " moved by one byte in its word";
        }
    }
}

}  // namespace
}  // namespace vb::audio
