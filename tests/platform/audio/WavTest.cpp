/*
 * Checks readWavFacts against small WAV files built byte by byte in a temporary directory. The
 * helpers nest: little-endian numbers form a format body, chunk() adds an id and length, and
 * riff() wraps the joined chunks. The tests then compare the parsed format, data length and
 * duration, or expect no result when a needed part is absent or too short.
 */
#include "platform/audio/Wav.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace vb::audio {
namespace {

std::string le16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// The default ~0u means the body's real size; another value makes the header disagree with the
// bytes that follow.
std::string chunk(const std::string& id, const std::string& body, unsigned declared = ~0u) {
    std::string c = id + le32(declared == ~0u ? unsigned(body.size()) : declared) + body;
    // The pad byte is not counted in the length: "odd" declares 3 but takes up 4.
    if (body.size() % 2) c += '\0';
    return c;
}

std::string fmtBody(unsigned tag, unsigned channels, unsigned rate, unsigned bits) {
    // Bytes per frame across the channels: 2 channels of 16 bits give 4.
    const unsigned align = channels * bits / 8;
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

std::string riff(const std::string& chunks) { return "RIFF" + le32(unsigned(chunks.size() + 4)) + "WAVE" + chunks; }

TEST(WavFacts, ReadsFormatAndLengthPastOtherChunks) {
    test::TempDir dir;
    // An odd-sized chunk before "fmt " checks the pad byte is skipped.
    test::writeFile(dir / "a.wav", riff(chunk("LIST", "odd") + chunk("fmt ", fmtBody(1, 1, 11025, 16)) +
                                        chunk("data", std::string(22050, '\1'))));
    const auto f = readWavFacts(dir / "a.wav");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isPcm());
    EXPECT_EQ(f->channels, 1);
    EXPECT_EQ(f->sampleRate, 11025u);
    EXPECT_EQ(f->bitsPerSample, 16);
    EXPECT_EQ(f->dataLength, 22050u);
    // 22050 bytes at 11025 * 2 bytes per second last one second.
    EXPECT_EQ(f->lengthMs(), 1000u);
}

TEST(WavFacts, StereoExtensibleAndCutShortFiles) {
    test::TempDir dir;
    // The extension's 22 bytes are 2 + 4 + 2 + 14; its le16(1) is the PCM tag that isPcm() must
    // find behind 0xFFFE.
    std::string extensible =
        fmtBody(0xFFFE, 2, 8000, 16) + le16(22) + le16(16) + le32(3) + le16(1) + std::string(14, '\0');
    test::writeFile(dir / "ext.wav", riff(chunk("fmt ", extensible) + chunk("data", std::string(16000, '\0'))));
    // Declares two seconds, holds half a second: the length is what the file holds.
    test::writeFile(dir / "cut.wav",
                    riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", std::string(8000, '\0'), 32000)));

    const auto ext = readWavFacts(dir / "ext.wav");
    ASSERT_TRUE(ext);
    EXPECT_TRUE(ext->isPcm());
    EXPECT_EQ(ext->channels, 2);
    EXPECT_EQ(ext->lengthMs(), 500u);

    const auto cut = readWavFacts(dir / "cut.wav");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->dataLength, 8000u);
    EXPECT_EQ(cut->lengthMs(), 500u);
}

TEST(WavFacts, NotAWavIsNoFacts) {
    test::TempDir dir;
    test::writeFile(dir / "empty.wav", "");
    test::writeFile(dir / "dss.wav", test::readFile(test::fixturesDir() / "sp-5s.dss"));
    test::writeFile(dir / "nofmt.wav", riff(chunk("data", std::string(100, '\0'))));
    test::writeFile(dir / "nodata.wav", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16))));
    test::writeFile(dir / "shortfmt.wav", riff(chunk("fmt ", "abc") + chunk("data", "xx")));
    // No step writes absent.wav, so it covers a path that does not exist.
    for (const char* name : {"empty.wav", "dss.wav", "nofmt.wav", "nodata.wav", "shortfmt.wav", "absent.wav"})
        EXPECT_FALSE(readWavFacts(dir / name)) << name;
}

}  // namespace
}  // namespace vb::audio
