/*
 * Runs the DSS to WAV conversion on fixture and generated recordings and checks both the returned
 * code and what is left on disk. The success tests read the result back with readWavFacts, for
 * format, rate and length, and look at the samples to rule out silence. The failure tests give the
 * converter a fresh or known folder and list it afterwards, so a leftover target or temporary file
 * shows. The last tests cover the short rate codes and how convertForWavMode turns one into a
 * sample rate before it calls the converter.
 */
#include "platform/audio/DssConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/audio/DssHeader.h"
#include "platform/audio/Wav.h"
#include "support/MakeDss.h"
#include "support/TestSupport.h"

namespace vb::audio {
namespace {

namespace fs = std::filesystem;

// Everything in the folder, so a test sees a stray temporary file as well as the target.
std::vector<std::string> namesIn(const fs::path& folder) {
    // Directory order is unspecified, so the names are sorted to let callers compare against a
    // fixed list.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Takes the sample data to be the last dataLength bytes of the file, so dataLength must not exceed
// the file size and no chunk may follow the data. Samples are 16-bit with the low byte first:
// bytes 18 FC give 0xFC18, which is -1000 and counts as a peak of 1000. Widening to int before abs
// keeps -32768 representable as 32768. Without samples the result is 0.
int peakAmplitude(const fs::path& wav, const WavFacts& facts) {
    const std::string bytes = test::readFile(wav);
    const std::size_t start = bytes.size() - facts.dataLength;
    int peak = 0;
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8);
        peak = std::max(peak, std::abs(int(v)));
    }
    return peak;
}

// One conversion: the code is what the caller passes in, the rate is the Hz value expected in the
// WAV header. Code "11" stands for 11025, so the rate cannot be had by multiplying the code by
// 1000.
struct RateCase {
    const char* sample;
    const char* code;
    std::uint32_t rate;
};

class DssConversionAtEachRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(DssConversionAtEachRate, WritesAMonoPcmWavOfTheDictation) {
    test::TempDir dir;
    const fs::path source = test::fixturesDir() / GetParam().sample;
    // The extension is not .wav, so the output format cannot be picked from the target's name.
    const fs::path target = dir / "RX12007041810130509.gN4";
    FfmpegDssConverter converter;

    ASSERT_EQ(convertForWavMode(converter, source, target, GetParam().code), kConversionOk);

    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"RX12007041810130509.gN4"});
    const auto facts = readWavFacts(target);
    // Stops the test here, since the checks below dereference the facts.
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->isPcm());
    EXPECT_EQ(facts->channels, 1);
    EXPECT_EQ(facts->bitsPerSample, 16);
    EXPECT_EQ(facts->blockAlign, 2);
    EXPECT_EQ(facts->sampleRate, GetParam().rate);
    // 44 bytes is a plain RIFF header with one fmt and one data chunk. Equality therefore also
    // shows that nothing else precedes or follows the samples.
    EXPECT_EQ(facts->dataLength + 44, fs::file_size(target)) << "sizes patched after streaming";
    // The generator rounds up to fill the last block: a little over 5 s, never less.
    const double seconds = double(facts->frameCount()) / facts->sampleRate;
    // The lower bound leaves 20 ms for rounding and resampling: at 8000 Hz it is 39840 frames
    // against 40000 for a full 5 s.
    EXPECT_GE(seconds, 4.98);
    EXPECT_LE(seconds, 5.7);
    EXPECT_GT(peakAmplitude(target, *facts), 1000) << "speech, not silence";
}

INSTANTIATE_TEST_SUITE_P(SpAndLp, DssConversionAtEachRate,
                         ::testing::Values(RateCase{"sp-5s.dss", "8", 8000}, RateCase{"sp-5s.dss", "11", 11025},
                                           RateCase{"sp-5s.dss", "12", 12000}, RateCase{"sp-5s.dss", "16", 16000},
                                           RateCase{"sp-5s.dss", "22", 22050}, RateCase{"sp-5s.dss", "44", 44100},
                                           RateCase{"lp-5s.dss", "8", 8000}, RateCase{"lp-5s.dss", "11", 11025},
                                           RateCase{"lp-5s.dss", "12", 12000}, RateCase{"lp-5s.dss", "16", 16000},
                                           RateCase{"lp-5s.dss", "22", 22050}, RateCase{"lp-5s.dss", "44", 44100}),
                         [](const auto& info) {
                             // Builds the suffix of the test name from the sample's first letter
                             // and the code, such as Sp8 or Lp44. GoogleTest needs these names to
                             // be unique and free of characters like the dash and dot in the
                             // sample's file name.
                             return std::string(info.param.sample[0] == 's' ? "Sp" : "Lp") + info.param.code;
                         });

TEST(DssConversion, ReadsThreeBlockHeadersAndPaddingReportedAsInvalidData) {
    test::TempDir dir;
    FfmpegDssConverter converter;
    // Each case changes one trait of the generated file: the header size, or the byte that pads
    // the unused end, for both LP and SP.
    const struct {
        const char* name;
        std::vector<std::string> options;
    } cases[] = {
        {"three-blocks.dss", {"--header-blocks", "3"}},
        {"lp-ff-padding.dss", {"--mode", "lp", "--pad-byte", "0xff"}},
        {"sp-ff-padding.dss", {"--pad-byte", "0xff"}},
    };
    std::vector<test::DssSample> samples;
    for (const auto& c : cases) samples.push_back({dir / c.name, c.options});
    test::makeDss(samples);
    for (const auto& c : cases) {
        const fs::path source = dir / c.name;
        const fs::path target = dir / (std::string(c.name) + ".wav");
        ASSERT_EQ(converter.writeFile(source, target, 16000), kConversionOk) << c.name;
        const auto facts = readWavFacts(target);
        ASSERT_TRUE(facts) << c.name;
        // A lower bound is enough here: it fails if the extra header block or the padding makes
        // the converter stop early.
        EXPECT_GE(facts->lengthMs(), 4980u) << c.name;
    }
}

// Without a declared length there is nothing to measure against but the blocks: a final
// frame cut at the end of a block is just the end of the dictation; a file that ends inside
// a block was cut.
TEST(DssConversion, FileWithoutDeclaredLengthEndsAtItsLastWholeFrame) {
    test::TempDir dir;
    const fs::path whole = dir / "whole.dss";
    // Both places that hold a length are blanked, the binary field at 0x200 and the clock text at
    // 0x3e. With only the first cleared the reader would fall back to the clock text, and both
    // cuts below would be measured against it.
    test::makeDss(whole, {"--put-hex", "0x200:00000000", "--put", "0x3e:------"});
    ASSERT_FALSE(readDssHeader(whole)->lengthMs);
    // After two header blocks (1024 bytes) this keeps five audio blocks and 100 bytes of a sixth.
    // The next file stops exactly at the end of the fifth, which is the only difference between
    // the two.
    test::writeTruncated(whole, dir / "inside.dss", 1024 + 5 * 512 + 100);
    test::writeTruncated(whole, dir / "cut.dss", 1024 + 5 * 512);
    FfmpegDssConverter converter;
    EXPECT_EQ(converter.writeFile(dir / "inside.dss", dir / "inside.wav", 8000), kConversionCutShort);
    ASSERT_EQ(converter.writeFile(dir / "cut.dss", dir / "cut.wav", 8000), kConversionOk);
    const auto facts = readWavFacts(dir / "cut.wav");
    ASSERT_TRUE(facts);
    // Five SP blocks carry 5 * 506 = 2530 payload bytes, about 61 frames of 24 ms, so roughly 1.5
    // s is expected.
    EXPECT_GT(facts->lengthMs(), 1000u);
    EXPECT_LT(facts->lengthMs(), 2500u);
}

// FFmpeg would read "cache:" as a protocol in front of another file name.
TEST(DssConversion, SourceNameWithColonIsAPlainFile) {
    test::TempDir dir;
    fs::copy_file(test::fixturesDir() / "sp-5s.dss", dir / "cache:sp.dss");
    const fs::path before = fs::current_path();
    // The name has to be relative for this test: with a folder in front, "cache:" would no longer
    // stand at the start. The working folder belongs to the whole process, so it is restored
    // before the result is checked.
    fs::current_path(dir.path());
    FfmpegDssConverter converter;
    const int result = converter.writeFile("cache:sp.dss", "out.wav", 8000);
    fs::current_path(before);
    EXPECT_EQ(result, kConversionOk);
    EXPECT_TRUE(readWavFacts(dir / "out.wav"));
}

TEST(DssConversionFailure, LeavesNeitherTargetNorTemporaryFile) {
    test::TempDir sources;
    const fs::path sp = test::fixturesDir() / "sp-5s.dss";
    const fs::path lp = test::fixturesDir() / "lp-5s.dss";
    test::writeTruncated(sp, sources / "sp-half.dss", fs::file_size(sp) / 2);
    test::writeTruncated(lp, sources / "lp-half.dss", fs::file_size(lp) / 2);
    // This cut falls on a block boundary, so no block is incomplete and the length declared in the
    // header is what gives it away.
    test::writeTruncated(sp, sources / "sp-one-block-short.dss", fs::file_size(sp) - 512);
    // The header is complete but no audio follows, which is reported as a cut recording and not as
    // a file of another kind.
    test::writeTruncated(sp, sources / "header-only.dss", 1024);
    test::writeFile(sources / "empty.dss", "");
    // Longer than a two-block header, so the content and not the size has to rule it out.
    test::writeFile(sources / "letter.dss", "Dear Dr Smith,\n" + std::string(3000, '.'));
    test::makeDss(sources / "mode3.dss", {"--put-hex", "0x2a4:03", "--seconds", "0.5"});
    // A header of variable-rate SP over blocks of plain SP: neither framing can be trusted.
    test::makeDss(sources / "mode1-blocks0.dss", {"--put-hex", "0x2a4:01", "--seconds", "0.5"});

    const struct {
        const char* name;
        int expected;
    } cases[] = {
        {"sp-half.dss", kConversionCutShort},
        {"lp-half.dss", kConversionCutShort},
        {"sp-one-block-short.dss", kConversionCutShort},
        {"header-only.dss", kConversionCutShort},
        {"empty.dss", kConversionNotDss},
        {"letter.dss", kConversionNotDss},
        {"absent.dss", kConversionNotDss},
        {"mode3.dss", kConversionUnsupportedMode},
        {"mode1-blocks0.dss", kConversionDecodeFailed},
    };
    // One converter serves all the cases in turn, so a failed conversion must not affect the next
    // one.
    FfmpegDssConverter converter;
    for (const auto& c : cases) {
        // A new folder per case ties a leftover file to the conversion that made it.
        test::TempDir out;
        EXPECT_EQ(converter.writeFile(sources / c.name, out / "work.wav", 11025), c.expected) << c.name;
        EXPECT_TRUE(namesIn(out.path()).empty()) << c.name;
    }
}

TEST(DssConversionFailure, NeverReplacesAnExistingTarget) {
    test::TempDir dir;
    test::writeFile(dir / "work.wav", "another dictation");
    FfmpegDssConverter converter;
    // The source is a good recording, so the existing target is the only reason to fail. The
    // checks after it cover the old content and any temporary file beside it.
    EXPECT_EQ(converter.writeFile(test::fixturesDir() / "sp-5s.dss", dir / "work.wav", 8000), kConversionTargetExists);
    EXPECT_EQ(test::readFile(dir / "work.wav"), "another dictation");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"work.wav"});
}

TEST(DssConversionFailure, UnwritableTargetFolderFails) {
    test::TempDir dir;
    FfmpegDssConverter converter;
    // The parent folder does not exist, and the empty listing below also shows that the converter
    // does not create it.
    EXPECT_EQ(converter.writeFile(test::fixturesDir() / "sp-5s.dss", dir / "missing" / "work.wav", 8000),
              kConversionWriteFailed);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(WavModeCode, NamesTheSixRatesAndNothingElse) {
    const std::pair<const char*, int> known[] = {{"8", 8000},   {"11", 11025}, {"12", 12000},
                                                 {"16", 16000}, {"22", 22050}, {"44", 44100}};
    for (const auto& [code, rate] : known) EXPECT_EQ(wavModeSampleRate(code), rate) << code;
    // The code must match as a whole string. "08" and "8 " would pass if it were parsed as a
    // number, and "44100" is a rate, not a code.
    for (const char* code : {"", "0", "08", "8 ", " 8", "11k", "48", "44100", "wav"})
        EXPECT_FALSE(wavModeSampleRate(code)) << '"' << code << '"';
}

TEST(WavModeCode, UnknownCodeFailsWithoutConverting) {
    // Stands in for the real converter and only counts calls, so the paths passed below need not
    // exist.
    struct CountingConverter : DssConverter {
        int calls = 0;
        int writeFile(const fs::path&, const fs::path&, int) override { return ++calls, 0; }
    } counting;
    EXPECT_NE(convertForWavMode(counting, "a.dss", "a.wav", "9"), kConversionOk);
    EXPECT_NE(convertForWavMode(counting, "a.dss", "a.wav", ""), kConversionOk);
    EXPECT_EQ(counting.calls, 0);

    test::TempDir dir;
    FfmpegDssConverter converter;
    // A rate of 0 given directly to the converter has its own result code, and it too leaves the
    // folder empty.
    EXPECT_EQ(converter.writeFile(test::fixturesDir() / "sp-5s.dss", dir / "work.wav", 0), kConversionNoRate);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

}  // namespace
}  // namespace vb::audio
