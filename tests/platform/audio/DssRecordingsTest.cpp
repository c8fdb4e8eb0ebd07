// Recordings as recorders make them: the 16 kHz mode, pauses inside a dictation, damaged
// blocks, and the length of what comes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/audio/DssConverter.h"
#include "platform/audio/DssDemuxer.h"
#include "support/MakeDss.h"
#include "support/TestSupport.h"

namespace vb::audio {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kBlock = 512;

using test::samplesOf;

std::vector<std::int16_t> convert(const fs::path& source, const fs::path& target, int rate = 16000) {
    FfmpegDssConverter converter;
    EXPECT_EQ(converter.writeFile(source, target, rate), kConversionOk) << source;
    return samplesOf(target);
}

int peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(int(s[i])));
    return p;
}

// A DSS file as its header and its audio blocks, for editing.
struct DssBlocks {
    std::string head;
    std::vector<std::string> blocks;

    explicit DssBlocks(const fs::path& file) {
        const std::string bytes = test::readFile(file);
        const std::size_t headSize = static_cast<unsigned char>(bytes[0]) * kBlock;
        head = bytes.substr(0, headSize);
        for (std::size_t at = headSize; at < bytes.size(); at += kBlock) blocks.push_back(bytes.substr(at, kBlock));
    }
    void write(const fs::path& file) const {
        std::string bytes = head;
        for (const auto& b : blocks) bytes += b;
        test::writeFile(file, bytes);
    }
};

unsigned char at(const std::string& block, std::size_t i) { return static_cast<unsigned char>(block[i]); }

// Bytes no decoder should ever see.
std::string filler(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

// Where the payload bytes owed to the frame before end: the first frame starting in the block.
std::size_t firstFrameAt(const std::string& block, bool sp) {
    return 2 * at(block, 1) + (sp && (at(block, 0) & 0x80) ? 2 : 0) - 6;
}

struct ModeCase {
    const char* sample;
    bool sp;
    std::size_t pauseAfterBlock;
    std::size_t samplesPerFrame;  // at 16 kHz: 24 ms SP frames, 30 ms LP frames
};

const ModeCase kModes[] = {{"sp-5s.dss", true, 5, 384}, {"lp-5s.dss", false, 3, 480}};
// Every block of the 16 kHz recording holds whole frames and filler after them.
const ModeCase kModesAnd16k[] = {kModes[0], kModes[1], {"grundig-sample.dss", false, 5, 384}};

// A recorder paused after block k: a block with no frames finishes the open frame and holds
// filler after it, then plain empty blocks, then the recording goes on in the next block. The
// SP decoder starts afresh there, as a dictation starting at that block would; the others go on.
TEST(DssPause, EmptyBlocksAddNothingAndDropNothing) {
    for (const ModeCase& m : kModesAnd16k) {
        SCOPED_TRACE(m.sample);
        test::TempDir dir;
        const fs::path original = test::fixturesDir() / m.sample;
        DssBlocks file(original);
        const std::string& next = file.blocks[m.pauseAfterBlock + 1];
        const std::size_t owed = firstFrameAt(next, m.sp);
        const char mode = next[4];
        std::string closing = next.substr(0, 6) + next.substr(6, owed) + filler(kBlock - 6 - owed, 1);
        closing[2] = 0;
        const std::string empty = std::string("\x0f\x03\x00\xff", 4) + mode + '\xff' + filler(kBlock - 6, 2);
        auto where = file.blocks.begin() + static_cast<std::ptrdiff_t>(m.pauseAfterBlock + 1);
        file.blocks.insert(where, {closing, empty, empty});
        file.write(dir / "paused.dss");

        const auto plain = convert(original, dir / "plain.wav");
        const auto paused = convert(dir / "paused.dss", dir / "paused.wav");
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(paused.size(), plain.size()) << "no filler read as speech";
        if (!m.sp) {
            EXPECT_TRUE(paused == plain) << "the same frames on either side of the pause";
            continue;
        }
        std::size_t framesBefore = 0;
        for (std::size_t b = 0; b <= m.pauseAfterBlock; ++b) framesBefore += at(file.blocks[b], 2);
        const std::size_t pause = framesBefore * m.samplesPerFrame;
        const std::size_t settled = pause - 2 * m.samplesPerFrame;
        EXPECT_TRUE(std::equal(paused.begin(), paused.begin() + std::ptrdiff_t(settled), plain.begin()));
        // After the pause: what the frames after it give decoded on their own (once the
        // resampler, which does go on, has left the frames before the pause behind).
        DssBlocks after(original);
        after.blocks.erase(after.blocks.begin(), after.blocks.begin() + std::ptrdiff_t(m.pauseAfterBlock + 1));
        after.head.replace(0x3e, 6, "------");
        after.head.replace(0x200, 4, std::string(4, '\0'));
        after.write(dir / "after.dss");
        const auto fresh = convert(dir / "after.dss", dir / "after.wav");
        ASSERT_GT(fresh.size(), 8000u);
        const std::size_t from = 2 * m.samplesPerFrame;
        EXPECT_TRUE(std::equal(fresh.begin() + std::ptrdiff_t(from), fresh.begin() + 8000,
                               paused.begin() + std::ptrdiff_t(pause + from)));
    }
}

// A block whose frames end early, filler after them: the frame it would have left open is
// not there, and the recording resumes at the next block's first frame.
TEST(DssPause, ShortBlockEndsItsSegmentAndTheNextBlockResumes) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.sample);
        test::TempDir dir;
        const fs::path original = test::fixturesDir() / m.sample;
        DssBlocks file(original);
        std::string& block = file.blocks[m.pauseAfterBlock];
        // Walk the frames starting in the block to the one it leaves open.
        const std::size_t frames = at(block, 2);
        std::size_t pos = firstFrameAt(block, m.sp);
        bool swapped = m.sp && (at(block, 0) & 0x80);
        std::size_t framesBefore = 0;
        for (std::size_t b = 0; b < m.pauseAfterBlock; ++b) framesBefore += at(file.blocks[b], 2);
        for (std::size_t i = 0; i + 1 < frames; ++i) {
            pos += m.sp ? (swapped ? 40 : 42) : 24;
            swapped = !swapped;
        }
        ASSERT_GT(pos + (m.sp ? 42 : 24), kBlock - 6) << "the last frame runs into the next block";
        block = block.substr(0, 6 + pos) + filler(kBlock - 6 - pos, 3);
        block[2] = static_cast<char>(frames - 1);
        file.write(dir / "short.dss");

        const auto plain = convert(original, dir / "plain.wav");
        const auto resumed = convert(dir / "short.dss", dir / "short.wav");
        EXPECT_NEAR(double(resumed.size()), double(plain.size() - m.samplesPerFrame), 2.0) << "one frame less";
        const std::size_t pause = (framesBefore + frames - 1) * m.samplesPerFrame;
        const std::size_t settled = pause - 2 * m.samplesPerFrame;
        ASSERT_GT(resumed.size(), pause);
        EXPECT_TRUE(std::equal(resumed.begin(), resumed.begin() + std::ptrdiff_t(settled), plain.begin()))
            << "the speech before the pause is untouched";
        EXPECT_LE(peak(resumed, pause - m.samplesPerFrame, pause + 4 * m.samplesPerFrame), peak(plain, 0, plain.size()))
            << "no burst at the pause";
        // Once the decoder has settled, the speech after the pause is the speech of those frames.
        const std::size_t later = pause + 16000 / 2;
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = later; i < resumed.size(); ++i) {
            const double x = resumed[i], y = plain[i + m.samplesPerFrame];
            xy += x * y, xx += x * x, yy += y * y;
        }
        EXPECT_GT(xy / std::sqrt(xx * yy), 0.99);
    }
}

// A block cut out of the middle: its frames are lost, and the stream resumes at the first frame
// of the block after it. The frame left open before the cut takes the bytes in front of that
// frame where they are enough, as it would after a pause block (the file cannot tell the two
// apart), and is lost too where they are not.
TEST(DssPause, CutOutBlockResumesAtTheNextBlocksFirstFrame) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.sample);
        test::TempDir dir;
        const fs::path original = test::fixturesDir() / m.sample;
        DssBlocks file(original);
        const std::size_t owed = firstFrameAt(file.blocks[m.pauseAfterBlock], m.sp);
        const bool finished = owed > 0 && owed < firstFrameAt(file.blocks[m.pauseAfterBlock + 1], m.sp);
        const std::size_t lost = at(file.blocks[m.pauseAfterBlock], 2) + (finished ? 0 : 1);
        file.blocks.erase(file.blocks.begin() + std::ptrdiff_t(m.pauseAfterBlock));
        // The header's length would now rightly call the file cut short: declare none.
        file.head.replace(0x3e, 6, "------");
        file.head.replace(0x200, 4, std::string(4, '\0'));
        file.write(dir / "cut.dss");
        const auto plain = convert(original, dir / "plain.wav");
        const auto cut = convert(dir / "cut.dss", dir / "cut.wav");
        EXPECT_NEAR(double(cut.size()), double(plain.size() - lost * m.samplesPerFrame), 2.0);
    }
}

// Where the block's first frame starts, in bits from the block start.
unsigned startBits(const std::string& block, bool sp16k) {
    return sp16k ? 16u * at(block, 1) + (at(block, 0) >> 4) : 8u * (2u * at(block, 1) + (at(block, 0) >> 7));
}

// The ways recorders write a block header, each rewriting a plain block to say the same.
enum class BlockForm { CountInByte5ByteTwoFF, CountInByte5ByteTwoZero, PauseForm, OneFrameTooMany, Nineteen };

void rewrite(std::string& block, BlockForm form, bool sp16k) {
    const unsigned char count = at(block, 2);
    switch (form) {
        case BlockForm::CountInByte5ByteTwoFF: block[2] = '\xff', block[5] = char(count); break;
        case BlockForm::CountInByte5ByteTwoZero: block[2] = 0, block[5] = char(count); break;
        case BlockForm::PauseForm: {
            // The start in the low half of byte 0 and in byte 3, byte 1 and the top half zero.
            const unsigned bits = startBits(block, sp16k);
            block[0] = char(bits >> 8);
            block[1] = 0;
            block[2] = 0;
            block[3] = char(bits & 0xff);
            block[5] = char(count);
            break;
        }
        case BlockForm::OneFrameTooMany: block[2] = char(count + 1); break;
        case BlockForm::Nineteen: block[2] = 19; break;
    }
}

// Every form of the block header decodes, sample for sample, as the plain block it stands for.
TEST(DssBlockForms, EachFormOfABlockDecodesAsThePlainBlock) {
    const struct {
        const char* sample;
        std::size_t block;
    } samples[] = {// 13 frames start in block 5 (14 for one too many); block 6 starts in mid word
                   {"sp-5s.dss", 5},
                   {"sp-5s.dss", 6},
                   {"lp-5s.dss", 3},
                   {"grundig-sample.dss", 6}};
    const struct {
        BlockForm form;
        const char* name;
    } forms[] = {{BlockForm::CountInByte5ByteTwoFF, "count in byte 5, byte 2 0xFF"},
                 {BlockForm::CountInByte5ByteTwoZero, "count in byte 5, byte 2 zero"},
                 {BlockForm::PauseForm, "pause form"},
                 {BlockForm::OneFrameTooMany, "one frame more than the block holds"},
                 {BlockForm::Nineteen, "19 frames"}};
    test::TempDir dir;
    for (const auto& s : samples) {
        const fs::path original = test::fixturesDir() / s.sample;
        const bool sp16k = s.sample[0] == 'g';
        fs::remove(dir / "plain.wav");
        const auto plain = convert(original, dir / "plain.wav");
        ASSERT_GT(peak(plain, 0, plain.size()), 1000);
        for (const auto& f : forms) {
            SCOPED_TRACE(std::string(s.sample) + " block " + std::to_string(s.block) + ": " + f.name);
            DssBlocks file(original);
            if (f.form == BlockForm::Nineteen && at(file.blocks[s.block], 2) >= 19) continue;  // LP holds 21
            rewrite(file.blocks[s.block], f.form, sp16k);
            file.write(dir / "form.dss");
            fs::remove(dir / "form.wav");
            EXPECT_TRUE(convert(dir / "form.dss", dir / "form.wav") == plain);
        }
    }
}

// Variable-rate SP as a recorder lays it out: 41-byte frames and 9-byte ones in one stream of
// byte-swapped words, each block saying where its first frame starts and how many start there.
struct VariableSp {
    std::vector<std::string> frames;  // in the stream's own order, first byte first

    // The frame as the dss_sp decoder takes it: 42 bytes in word order, zero after its end.
    static DssDemuxer::Packet packet(const std::string& frame) {
        std::string padded = frame + std::string(42 - frame.size(), '\0');
        DssDemuxer::Packet p(42);
        for (std::size_t i = 0; i < 42; i += 2) p[i] = std::uint8_t(padded[i + 1]), p[i + 1] = std::uint8_t(padded[i]);
        return p;
    }
    // The stream order of a packet read from a plain SP file.
    static std::string frameOf(const DssDemuxer::Packet& p) {
        std::string f(42, '\0');
        for (std::size_t i = 0; i < 42; i += 2) f[i] = char(p[i + 1]), f[i + 1] = char(p[i]);
        return f.substr(0, 41);
    }

    std::vector<std::string> blocks(char mode) const {
        std::string stream;
        std::vector<std::size_t> starts;
        for (const auto& f : frames) starts.push_back(stream.size()), stream += f;
        if (stream.size() % 2) stream += '\0';
        for (std::size_t i = 0; i < stream.size(); i += 2) std::swap(stream[i], stream[i + 1]);
        std::vector<std::string> out;
        std::size_t next = 0;
        for (std::size_t at = 0; at < stream.size(); at += kBlock - 6) {
            std::size_t count = 0;
            const std::size_t first = next < starts.size() ? starts[next] : stream.size();
            while (next < starts.size() && starts[next] < at + kBlock - 6) ++next, ++count;
            const std::size_t offset = first - at + 6;  // bytes from the block start
            std::string b = {char(0x0f | (offset % 2 ? 0x80 : 0)), char(offset / 2), char(count), '\xff', mode, '\xff'};
            b += stream.substr(at, kBlock - 6);
            b.resize(kBlock, '\0');
            out.push_back(b);
        }
        return out;
    }
};

TEST(DssVariableRate, ShortAndFullFramesSplitAsTheyLieAndDecodeWithTheSpDecoder) {
    // The frames of the plain SP fixture, each marked full, with short frames among them.
    const fs::path sp = test::fixturesDir() / "sp-5s.dss";
    DssBlocks plainFile(sp);
    DssDemuxer plainReader(DssCodec::Sp);
    std::vector<DssDemuxer::Packet> plainPackets;
    for (const auto& b : plainFile.blocks)
        ASSERT_TRUE(plainReader.pushBlock(reinterpret_cast<const std::uint8_t*>(b.data()), b.size(), plainPackets));
    VariableSp full, mixed;
    for (std::size_t i = 0; i < plainPackets.size(); ++i) {
        std::string f = VariableSp::frameOf(plainPackets[i]);
        f[0] = char(f[0] | 0x80);
        full.frames.push_back(f);
        mixed.frames.push_back(f);
        if (i % 7 == 3) mixed.frames.push_back(std::string("\x12\x34\x56\x78\x9a\xbc\xde\xf0\x11", 9));
        if (i % 11 == 5) mixed.frames.push_back(std::string("\x7f\x01\x02\x03\x04\x05\x06\x07\x08", 9));
    }
    DssDemuxer reader(DssCodec::Sp, true);
    std::vector<DssDemuxer::Packet> packets;
    for (const auto& b : mixed.blocks(1))
        ASSERT_TRUE(reader.pushBlock(reinterpret_cast<const std::uint8_t*>(b.data()), b.size(), packets));
    ASSERT_EQ(packets.size(), mixed.frames.size());
    for (std::size_t i = 0; i < packets.size(); ++i)
        ASSERT_EQ(packets[i], VariableSp::packet(mixed.frames[i])) << "frame " << i << " of " << mixed.frames[i].size();

    // Full frames only: the same samples as plain SP of the same frames.
    test::TempDir dir;
    auto write = [&](const VariableSp& v, char mode, const fs::path& to) {
        DssBlocks file = plainFile;
        file.head[0x2a4] = mode;
        file.blocks = v.blocks(mode);
        file.write(to);
    };
    write(full, 1, dir / "variable.dss");
    write(full, 0, dir / "fixed.dss");
    write(mixed, 1, dir / "mixed.dss");
    const auto fixed = convert(dir / "fixed.dss", dir / "fixed.wav");
    ASSERT_GT(peak(fixed, 0, fixed.size()), 1000);
    EXPECT_TRUE(convert(dir / "variable.dss", dir / "variable.wav") == fixed);
    const auto withShort = convert(dir / "mixed.dss", dir / "mixed.wav");
    EXPECT_NEAR(double(withShort.size()), double(mixed.frames.size() * 384), 2.0) << "24 ms a frame, short ones too";
}

// A run of frames of the largest gains before the speech: the decoder's state stays within
// 16 bits, and the speech after it comes out as speech (or the file fails), never as silence.
TEST(Dss16k, BurstOfLargestGainsBeforeSpeechLeavesTheSpeech) {
    test::TempDir dir;
    const fs::path original = test::fixturesDir() / "grundig-sample.dss";
    DssBlocks file(original);
    constexpr std::size_t kBurstBlocks = 40, kFramesPerBlock = 12;
    // Every field at its largest: every bit set, 12 frames from bit 48, filler after them.
    std::string burst = std::string("\x0f\x03\x0c\xff\x00\xff", 6) + std::string(kFramesPerBlock * 328 / 8, '\xff');
    burst.resize(kBlock, '\0');
    file.blocks.insert(file.blocks.begin(), kBurstBlocks, burst);
    file.write(dir / "burst.dss");

    FfmpegDssConverter converter;
    const int result = converter.writeFile(dir / "burst.dss", dir / "burst.wav", 16000);
    if (result != kConversionOk) {
        EXPECT_EQ(result, kConversionDecodeFailed);
        EXPECT_FALSE(fs::exists(dir / "burst.wav"));
        return;
    }
    const auto ours = samplesOf(dir / "burst.wav");
    const auto reference = samplesOf(test::fixturesDir() / "grundig-sample-16k.wav");
    const std::size_t speech = kBurstBlocks * kFramesPerBlock * 384;
    ASSERT_EQ(ours.size(), speech + reference.size());
    // Past the first half second the decoder has forgotten the burst.
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 8000; i < reference.size(); ++i) {
        const double x = ours[speech + i], y = reference[i];
        xy += x * y, xx += x * x, yy += y * y;
    }
    ASSERT_GT(xx, 0) << "silence";
    EXPECT_GT(xy / std::sqrt(xx * yy), 0.99);
}

// A header giving whole seconds drops the fraction: audio short of those seconds is cut.
TEST(DssLength, WholeSecondHeaderCatchesACutOfMoreThanItsFraction) {
    const fs::path wide = test::fixturesDir() / "grundig-sample.dss";  // 3.624 s, header 000003
    const struct {
        std::size_t blocks;  // 288 ms each
        int expected;
    } cases[] = {{10, kConversionCutShort}, {11, kConversionOk}, {13, kConversionOk}};
    FfmpegDssConverter converter;
    for (const auto& c : cases) {
        test::TempDir dir;
        test::writeTruncated(wide, dir / "cut.dss", (6 + c.blocks) * kBlock);
        EXPECT_EQ(converter.writeFile(dir / "cut.dss", dir / "cut.wav", 16000), c.expected) << c.blocks << " blocks";
    }
}

// A DSS file is written in whole blocks: every cut of 1 to 2,000 bytes off the end of the real
// recording and of the generated ones is refused, save the two cuts of the 16 kHz recording
// that take whole blocks and leave more than its header's 3 s (12 frames of 24 ms a block):
// those are whole recordings of 3.456 s and 3.168 s as far as any file can tell.
TEST(DssLength, EveryCutOfARecordingIsCutShort) {
    const struct {
        const char* sample;
        std::vector<std::size_t> cutsThatConvert;
    } samples[] = {{"grundig-sample.dss", {512, 1024}}, {"sp-5s.dss", {}}, {"lp-5s.dss", {}}};
    FfmpegDssConverter converter;
    for (const auto& s : samples) {
        const fs::path whole = test::fixturesDir() / s.sample;
        const std::string bytes = test::readFile(whole);
        test::TempDir dir;
        std::vector<std::size_t> converted;
        for (std::size_t cut = 1; cut <= 2000; ++cut) {
            test::writeFile(dir / "cut.dss", bytes.substr(0, bytes.size() - cut));
            const int r = converter.writeFile(dir / "cut.dss", dir / "cut.wav", 16000);
            if (r == kConversionOk) converted.push_back(cut);
            else EXPECT_EQ(r, kConversionCutShort) << s.sample << " less " << cut << " bytes";
            fs::remove(dir / "cut.wav");
        }
        EXPECT_EQ(converted, s.cutsThatConvert) << s.sample;
        EXPECT_EQ(converter.writeFile(whole, dir / "whole.wav", 16000), kConversionOk) << s.sample;
    }
}

// Whatever length, mode, header or padding the generator gives a dictation, it converts.
TEST(DssLength, EveryFormTheGeneratorMakesConverts) {
    test::TempDir dir;
    std::vector<test::DssSample> samples;
    for (const char* mode : {"sp", "lp"})
        for (const char* blocks : {"2", "3"})
            for (const char* pad : {"0x00", "0xff"})
                for (const char* seconds : {"0.1", "1", "2.47", "9.99"})
                    samples.push_back({dir / (std::string(mode) + blocks + pad + "-" + seconds + ".dss"),
                                       {"--mode", mode, "--header-blocks", blocks, "--pad-byte", pad, "--seconds",
                                        seconds, "--quiet-tail"}});
    test::makeDss(samples);
    FfmpegDssConverter converter;
    for (const auto& s : samples) {
        EXPECT_EQ(fs::file_size(s.out) % kBlock, 0u) << s.out.filename();
        EXPECT_EQ(converter.writeFile(s.out, dir / "out.wav", 8000), kConversionOk) << s.out.filename();
        fs::remove(dir / "out.wav");
    }
}

// 24 ms SP frames and 30 ms LP frames, whatever rate the decoder declares.
TEST(DssLength, EveryFrameLastsItsOwnTime) {
    const struct {
        const char* sample;
        double frames, ms;
    } cases[] = {{"sp-5s.dss", 209, 24}, {"lp-5s.dss", 168, 30}, {"grundig-sample.dss", 151, 24}};
    for (const auto& c : cases) {
        test::TempDir dir;
        for (int rate : {8000, 16000, 44100}) {
            const auto s = convert(test::fixturesDir() / c.sample, dir / (std::to_string(rate) + ".wav"), rate);
            EXPECT_NEAR(double(s.size()), c.frames * c.ms * rate / 1000, 16) << c.sample << " at " << rate;
        }
    }
}

// Some recorders mark LP as mode 4, in the header and in every block.
TEST(DssLp, ModeFourIsLp) {
    test::TempDir dir;
    DssBlocks file(test::fixturesDir() / "lp-5s.dss");
    file.head[0x2a4] = 4;
    for (auto& b : file.blocks) b[4] = 4;
    file.write(dir / "mode4.dss");
    EXPECT_EQ(convert(dir / "mode4.dss", dir / "4.wav"), convert(test::fixturesDir() / "lp-5s.dss", dir / "2.wav"));
}

TEST(Dss16k, RealRecordingDecodesAsItsReference) {
    test::TempDir dir;
    const auto ours = convert(test::fixturesDir() / "grundig-sample.dss", dir / "16k.wav");
    const auto reference = samplesOf(test::fixturesDir() / "grundig-sample-16k.wav");
    ASSERT_EQ(reference.size(), 57984u);
    ASSERT_EQ(ours.size(), reference.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) differing += ours[i] != reference[i];
    EXPECT_EQ(differing, 0u) << "sample for sample";
}

TEST(DssDamage, TruncatedOrGarbageBlockFailsAndLeavesNothing) {
    test::TempDir sources;
    const fs::path wide = test::fixturesDir() / "grundig-sample.dss";
    test::writeTruncated(wide, sources / "16k-half.dss", fs::file_size(wide) / 2);
    test::writeTruncated(wide, sources / "16k-header-only.dss", 6 * kBlock);
    const struct {
        const char* sample;
        std::size_t block;
        const char* name;
    } garbled[] = {{"sp-5s.dss", 4, "sp-garbage.dss"},
                   {"lp-5s.dss", 2, "lp-garbage.dss"},
                   {"grundig-sample.dss", 6, "16k-garbage.dss"}};
    for (const auto& g : garbled) {
        DssBlocks file(test::fixturesDir() / g.sample);
        file.blocks[g.block] = filler(kBlock, 7);
        file.write(sources / g.name);
    }
    const struct {
        const char* name;
        int expected;
    } cases[] = {
        {"16k-half.dss", kConversionCutShort},        {"16k-header-only.dss", kConversionCutShort},
        {"sp-garbage.dss", kConversionDecodeFailed},  {"lp-garbage.dss", kConversionDecodeFailed},
        {"16k-garbage.dss", kConversionDecodeFailed},
    };
    FfmpegDssConverter converter;
    for (const auto& c : cases) {
        test::TempDir out;
        EXPECT_EQ(converter.writeFile(sources / c.name, out / "work.wav", 16000), c.expected) << c.name;
        EXPECT_TRUE(fs::is_empty(out.path())) << c.name;
        EXPECT_TRUE(fs::exists(sources / c.name));
    }
}

// One byte of a block header damaged so that the block's frames no longer sit where its
// neighbours say: the start moved (byte 1, the mid-word mark in the top of byte 0, in the
// first block too, the pause form's start read from byte 3 where byte 1 became zero), or a
// count that ends the frames with whole frames' room while the next block goes on from them. Each is a failed
// conversion that leaves nothing, never a dictation delivered up to a block short.
TEST(DssDamage, ABlockHeaderThatPlacesItsFramesWrongFails) {
    const struct {
        const char* sample;
        std::size_t block;
        std::size_t byte;
        unsigned char value;
    } cases[] = {
        {"grundig-sample.dss", 4, 1, 0x00},  {"grundig-sample.dss", 4, 1, 0xff}, {"grundig-sample.dss", 9, 1, 0x83},
        {"grundig-sample.dss", 12, 1, 0x00}, {"sp-5s.dss", 2, 1, 0x89},          {"sp-5s.dss", 3, 1, 0x13},
        {"sp-5s.dss", 2, 0, 0x0f},           {"sp-5s.dss", 5, 0, 0x8f},          {"sp-5s.dss", 1, 2, 0x04},
        {"sp-5s.dss", 16, 1, 0x8e},          {"lp-5s.dss", 3, 1, 0x4c},          {"lp-5s.dss", 4, 2, 0x11},
        {"lp-5s.dss", 7, 1, 0x48},           {"sp-5s.dss", 0, 0, 0x8f},
    };
    FfmpegDssConverter converter;
    for (const auto& c : cases) {
        const std::string name = std::string(c.sample) + " block " + std::to_string(c.block) + " byte " +
                                 std::to_string(c.byte) + " = " + std::to_string(c.value);
        test::TempDir dir;
        DssBlocks file(test::fixturesDir() / c.sample);
        ASSERT_NE(at(file.blocks[c.block], c.byte), c.value) << name;
        file.blocks[c.block][c.byte] = static_cast<char>(c.value);
        file.write(dir / "damaged.dss");
        test::TempDir out;
        EXPECT_EQ(converter.writeFile(dir / "damaged.dss", out / "work.wav", 16000), kConversionDecodeFailed) << name;
        EXPECT_TRUE(fs::is_empty(out.path())) << name;
    }
}

// Every change of the bytes that place a middle block's frames (bytes 0 and 1: the start)
// fails, or loses no more than one frame (LP, whose frames of many lengths can find their
// way back to the stream by themselves). Generated dictations as well as the real recording.
TEST(DssDamage, AMovedStartNeverLosesMoreThanAFrame) {
    test::TempDir dir;
    const fs::path generated = dir / "sp-3s.dss";
    test::makeDss({{generated, {"--mode", "sp", "--seconds", "3"}}});
    const struct {
        fs::path sample;
        std::size_t block;
        std::size_t frameSamples;  // at 16 kHz
    } samples[] = {{test::fixturesDir() / "grundig-sample.dss", 6, 384},
                   {test::fixturesDir() / "sp-5s.dss", 8, 384},
                   {test::fixturesDir() / "lp-5s.dss", 4, 480},
                   {generated, 5, 384}};
    FfmpegDssConverter converter;
    for (const auto& s : samples) {
        const auto plain = convert(s.sample, dir / "plain.wav");
        fs::remove(dir / "plain.wav");
        ASSERT_FALSE(plain.empty());
        for (std::size_t byte = 0; byte < 2; ++byte)
            for (unsigned change = 1; change < 256; change <<= 1) {
                DssBlocks file(s.sample);
                file.blocks[s.block][byte] = static_cast<char>(at(file.blocks[s.block], byte) ^ change);
                file.write(dir / "damaged.dss");
                if (converter.writeFile(dir / "damaged.dss", dir / "damaged.wav", 16000) != kConversionOk) continue;
                EXPECT_GE(samplesOf(dir / "damaged.wav").size() + s.frameSamples, plain.size())
                    << s.sample.filename() << " byte " << byte << " ^ " << change;
                fs::remove(dir / "damaged.wav");
            }
    }
}

// On files without pauses our frames are the frames FFmpeg's own DSS reader hands its decoders.
TEST(DssDemuxer, PlainFilesGiveTheFramesFfmpegsReaderGives) {
    for (const char* sample : {"sp-5s.dss", "lp-5s.dss"}) {
        SCOPED_TRACE(sample);
        const fs::path file = test::fixturesDir() / sample;
        std::vector<std::vector<std::uint8_t>> theirs;
        AVFormatContext* format = nullptr;
        ASSERT_EQ(avformat_open_input(&format, ("file:" + file.string()).c_str(), av_find_input_format("dss"), nullptr),
                  0);
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            theirs.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        avformat_close_input(&format);

        DssBlocks blocks(file);
        DssDemuxer demuxer(sample[0] == 's' ? DssCodec::Sp : DssCodec::Lp);
        std::vector<DssDemuxer::Packet> ours;
        for (const auto& b : blocks.blocks)
            ASSERT_TRUE(demuxer.pushBlock(reinterpret_cast<const std::uint8_t*>(b.data()), b.size(), ours));
        // FFmpeg reads on into the filler of the last block; the counts stop us there.
        ASSERT_GE(theirs.size(), ours.size());
        ASSERT_GT(ours.size(), 160u);
        for (std::size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ours[i], theirs[i]) << "frame " << i;
    }
}

}  // namespace
}  // namespace vb::audio
