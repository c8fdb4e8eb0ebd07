/*
 * Checks what readDssHeader makes of a DSS header: the text fields, the recording length, the
 * audio mode, and which files count as having no header at all. Most inputs come from the
 * generator, which can overwrite single bytes at given offsets, and the rest are fixtures or cut
 * copies of them. Field offsets for worktype and excAsg are taken from kDssHeaderLayout, while the
 * length and mode bytes are patched at fixed offsets. Samples are made in batches first and read
 * back afterwards under the same case names.
 */
#include "platform/audio/DssHeader.h"

#include <gtest/gtest.h>

#include "support/MakeDss.h"
#include "support/TestSupport.h"

namespace vb::audio {
namespace {

// Decimal text, because the generator takes its options as strings.
std::string offsetOf(DssHeaderField f) { return std::to_string(f.offset); }

const std::string kWorktypeAt = offsetOf(kDssHeaderLayout.worktype);
const std::string kExcAsgAt = offsetOf(kDssHeaderLayout.excAsg);

TEST(DssHeaderFields, ReadsTheTextsTheProcessingPassTakes) {
    // The expected texts follow a few rules. Blanks are kept ("7 "), a non-zero priority such as 5
    // reads as "1", and an erased byte (0xff) ends a text, so 33 ff 39 gives "3". Worktype is 16
    // bytes wide with excAsg directly behind it: of the 17 letters written, A to P fill worktype
    // and Q lands in excAsg.
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string priority, worktype, excAsg;
    } cases[] = {
        {"blank-padded-worktype",
         {"--priority", "1", "--work-type", "7 ", "--work-type-offset", kWorktypeAt, "--exc-asg", "34",
          "--exc-asg-offset", kExcAsgAt},
         "1",
         "7 ",
         "34"},
        {"normal-lp",
         {"--mode", "lp", "--priority", "0", "--work-type", "12", "--work-type-offset", kWorktypeAt},
         "0",
         "12",
         ""},
        {"any-non-zero-priority", {"--priority", "5"}, "1", "", ""},
        {"erased-priority", {"--priority", "0xff"}, "", "", ""},
        {"erased-flash-ends-a-text", {"--put-hex", kWorktypeAt + ":33ff39"}, "0", "3", ""},
        {"field-filled-to-its-width",
         {"--work-type", "ABCDEFGHIJKLMNOPQ", "--work-type-offset", kWorktypeAt},
         "0",
         "ABCDEFGHIJKLMNOP",
         "Q"},
        {"three-block-header",
         {"--header-blocks", "3", "--priority", "1", "--exc-asg", "9", "--exc-asg-offset", kExcAsgAt},
         "1",
         "",
         "9"},
    };
    test::TempDir dir;
    std::vector<test::DssSample> samples;
    for (const auto& c : cases) {
        auto options = c.options;
        // The length plays no part in these checks, so short recordings will do. The options are
        // copied first because the cases are const.
        options.insert(options.end(), {"--seconds", "0.5"});
        samples.push_back({dir / (std::string(c.name) + ".dss"), options});
    }
    test::makeDss(samples);

    for (const auto& c : cases) {
        const auto h = readDssHeader(dir / (std::string(c.name) + ".dss"));
        ASSERT_TRUE(h) << c.name;
        EXPECT_EQ(h->priority, c.priority) << c.name;
        EXPECT_EQ(h->worktype, c.worktype) << c.name;
        EXPECT_EQ(h->excAsg, c.excAsg) << c.name;
    }
}

TEST(DssHeaderLength, TrustsTheMillisecondFieldOnlyWhenItAgreesWithTheClockText) {
    // The fixture's own length serves as the expected value for the three-block case below.
    const auto declared = readDssHeader(test::fixturesDir() / "sp-5s.dss")->lengthMs;
    ASSERT_TRUE(declared);
    EXPECT_GE(*declared, 5000u);
    EXPECT_LT(*declared, 5400u);

    // The field at 0x200 is little-endian milliseconds: a0 86 01 00 is 0x000186a0, or 100000 ms,
    // against a clock text of 5 s. On such a mismatch the clock text wins, giving 5000 and the
    // whole-seconds flag. With both places blank there is no length, which is distinct from a
    // length of 0.
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::optional<std::uint32_t> expected;
        bool wholeSeconds;
    } cases[] = {
        {"ms-field-unset", {"--put-hex", "0x200:00000000"}, 5000, true},
        {"ms-field-disagrees", {"--put-hex", "0x200:a0860100"}, 5000, true},  // 100 s
        {"three-blocks", {"--header-blocks", "3"}, declared, false},
        {"no-length-at-all", {"--put-hex", "0x200:ffffffff", "--put", "0x3e:------"}, std::nullopt, false},
    };
    test::TempDir dir;
    std::vector<test::DssSample> samples;
    for (const auto& c : cases) {
        auto options = c.options;
        // Fixes the clock text at 5 s, on which the 5000 expected above depends.
        options.insert(options.end(), {"--seconds", "5"});
        samples.push_back({dir / (std::string(c.name) + ".dss"), options});
    }
    test::makeDss(samples);
    for (const auto& c : cases) {
        const auto h = readDssHeader(dir / (std::string(c.name) + ".dss"));
        ASSERT_TRUE(h) << c.name;
        EXPECT_EQ(h->lengthMs, c.expected) << c.name;
        EXPECT_EQ(h->lengthInWholeSeconds, c.wholeSeconds) << c.name;
    }
}

TEST(DssHeaderMissing, AnythingButAWholeDssHeaderIsNoHeader) {
    test::TempDir dir;
    const auto sample = test::fixturesDir() / "sp-5s.dss";
    test::writeFile(dir / "empty.dss", "");
    test::writeFile(dir / "text.dss", std::string(2048, 'x'));
    test::writeFile(dir / "riff.dss", "RIFF\x24\0\0\0WAVEfmt " + std::string(2048, '\0'));
    // A two-block header takes 1024 bytes, so this file has the right start but ends 24 bytes too
    // soon.
    test::writeTruncated(sample, dir / "short.dss", 1000);
    test::writeTruncated(sample, dir / "magic-only.dss", 4);
    std::string wrongVersion = test::readFile(sample);
    // The first byte gives the number of header blocks. The fixture is longer than four blocks, so
    // it is the value 4 that is refused and not the file size.
    wrongVersion[0] = 4;
    test::writeFile(dir / "version4.dss", wrongVersion);
    test::makeDss(dir / "three.dss", {"--header-blocks", "3", "--seconds", "0.5"});
    // 1200 bytes would hold a two-block header but not the 1536 of three, so the size check has to
    // use the count in the file itself.
    test::writeTruncated(dir / "three.dss", dir / "three-short.dss", 1200);

    for (const char* name : {"empty.dss", "text.dss", "riff.dss", "short.dss", "magic-only.dss", "version4.dss",
                             "three-short.dss", "absent.dss"})
        EXPECT_FALSE(readDssHeader(dir / name)) << name;
    EXPECT_FALSE(readDssHeader(dir.path())) << "a folder";
}

TEST(DssHeaderMode, TellsSpLpAndOtherModes) {
    test::TempDir dir;
    // The byte at 0x2a4 holds the mode. A value the reader does not know still yields a header,
    // marked Other, and leaves it to the caller to refuse the recording.
    test::makeDss({{dir / "variable.dss", {"--put-hex", "0x2a4:01", "--seconds", "0.5"}},
                   {dir / "odd.dss", {"--put-hex", "0x2a4:03", "--seconds", "0.5"}}});
    EXPECT_EQ(readDssHeader(test::fixturesDir() / "sp-5s.dss")->audioMode, DssAudioMode::SP);
    EXPECT_EQ(readDssHeader(dir / "variable.dss")->audioMode, DssAudioMode::SPVariable);
    EXPECT_EQ(readDssHeader(test::fixturesDir() / "lp-5s.dss")->audioMode, DssAudioMode::LP);
    EXPECT_EQ(readDssHeader(dir / "odd.dss")->audioMode, DssAudioMode::Other);
}

}  // namespace
}  // namespace vb::audio

namespace vb::audio {
namespace {

// A real recording of the 16 kHz mode: six header blocks, model text where two-block headers
// keep the millisecond length, and erased places for priority, worktype and exc/asg.
TEST(DssHeaderRealRecording, SixBlockHeaderOfThe16kMode) {
    const auto h = readDssHeader(test::fixturesDir() / "grundig-sample.dss");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->headerBlocks, 6);
    EXPECT_EQ(h->audioMode, DssAudioMode::Sp16k);
    // The clock text drops the fraction, so the declared length can be up to a second short of the
    // audio. The flag checked next tells callers to allow for that.
    EXPECT_EQ(h->lengthMs, 3000u) << "HHMMSS 000003; the recording lasts 3.624 s";
    EXPECT_TRUE(h->lengthInWholeSeconds);
    EXPECT_FALSE(readDssHeader(test::fixturesDir() / "sp-5s.dss")->lengthInWholeSeconds) << "milliseconds";
    // An erased priority reads as empty and not as "0", which is what a recording with normal
    // priority gives.
    EXPECT_EQ(h->priority, "");
    EXPECT_EQ(h->worktype, "");
    EXPECT_EQ(h->excAsg, "");

    test::TempDir dir;
    // Five blocks would be ample for a two- or three-block header, so this fails only if the
    // reader asks for all six.
    test::writeTruncated(test::fixturesDir() / "grundig-sample.dss", dir / "short.dss", 5 * kDssBlockSize);
    EXPECT_FALSE(readDssHeader(dir / "short.dss")) << "shorter than its six header blocks";
}

}  // namespace
}  // namespace vb::audio
