#include "processing/ConvertAndQueue.h"

#include <gtest/gtest.h>

#include "PassTest.h"
#include "platform/audio/Wav.h"
#include "support/MakeDss.h"

namespace vb::processing::test {
namespace {

const std::string kDss = "RX12007041810130509.dss";

class ConvertAndQueueTest : public PassTest {
protected:
    void format(const std::string& code, const std::string& wavMode) {
        profile(2, "DefaultConversionStatus = '" + code + "', DefaultWavConvMode = '" + wavMode + "'");
    }
    // The only queued file, which must carry the export folder and the extension.
    std::string onlyQueued(const std::string& extension) {
        const auto names = queuedNames();
        EXPECT_EQ(names.size(), 1u);
        if (names.size() != 1) return {};
        EXPECT_EQ(names[0].rfind(kExportPrefix, 0), 0u) << names[0];
        EXPECT_TRUE(names[0].ends_with("." + extension)) << names[0];
        return names[0];
    }
};

TEST_F(ConvertAndQueueTest, SamplesConvertAtTheirRateIntoQueueAndBackup) {
    struct Case {
        const char* sample;
        const char* format;
        const char* wavMode;
        unsigned rate;
    };
    for (const Case c : {Case{"sp-5s.dss", "gN4", "11", 11025}, Case{"lp-5s.dss", "wav", "44", 44100},
                         Case{"sp-5s.dss", "wav", "8", 8000}}) {
        SCOPED_TRACE(c.sample + std::string(" ") + c.format + " " + c.wavMode);
        format(c.format, c.wavMode);
        pending(kDss, fixture(c.sample));
        runPass();

        const std::string queued = onlyQueued(c.format);
        const auto facts = audio::readWavFacts(h.host(kQueue + queued));
        ASSERT_TRUE(facts);
        EXPECT_TRUE(facts->isPcm());
        EXPECT_EQ(facts->channels, 1);
        EXPECT_EQ(facts->bitsPerSample, 16);
        EXPECT_EQ(facts->sampleRate, c.rate);
        EXPECT_NEAR(static_cast<double>(facts->lengthMs()), 5000, 300);
        EXPECT_EQ(bytesOf(kBackup + "\\" + queued), bytesOf(kQueue + queued));
        // Neither the dictation nor its work file is left.
        EXPECT_TRUE(pendingNames().empty());
        EXPECT_EQ(status(), "Idle");

        ASSERT_TRUE(h.files().deleteFile(kQueue + queued));
        ASSERT_TRUE(h.files().deleteFile(kBackup + "\\" + queued));
    }
}

TEST_F(ConvertAndQueueTest, UnchangedCopiesKeepTheirBytes) {
    struct Case {
        const char* name;
        const char* format;
        bool skipConversion;
    };
    const std::string dss = fixture("sp-5s.dss");
    const std::string wav(3000, 'w');
    for (const Case c : {Case{"RX12007041810130509.dss", "gN4", true},  // the "0" command line
                         Case{"RX12007041810130509.dss", "kT7", false},
                         Case{"RX12007041810130509.wav", "wav", false},  // its own work file
                         Case{"RX12007041810130509.wav", "gN4", false},
                         Case{"RX12007.wav", "wav", false}}) {
        SCOPED_TRACE(c.name + std::string(" ") + c.format);
        h.state().SkipConversion = c.skipConversion;
        format(c.format, "11");
        const std::string bytes = std::string(c.name).ends_with(".dss") ? dss : wav;
        pending(c.name, bytes);
        runPass();

        const std::string queued = onlyQueued(c.format);
        EXPECT_EQ(bytesOf(kQueue + queued), bytes);
        EXPECT_EQ(bytesOf(kBackup + "\\" + queued), bytes);
        EXPECT_TRUE(pendingNames().empty());
        ASSERT_TRUE(h.files().deleteFile(kQueue + queued));
    }
}

TEST_F(ConvertAndQueueTest, FailedConversionGoesToErrorFolderOnlyWhenCopied) {
    const std::string cutShort = h.root() / "cut.dss";
    vb::test::writeTruncated(vb::test::fixturesDir() / "sp-5s.dss", cutShort, 4000);
    struct Case {
        const char* what;
        std::string bytes;
        const char* wavMode;
    };
    const std::vector<Case> cases = {{"cut short", vb::test::readFile(cutShort), "11"},
                                     {"not DSS", std::string(2500, 'x'), "11"},
                                     {"no such WAV mode", fixture("sp-5s.dss"), "99"}};
    const std::string errorCopy = kBackup + "\\DssConversionErrorFiles\\" + kDss;
    const std::string original = kBackup + "\\OriginalFiles\\" + kDss;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        format("gN4", c.wavMode);
        pending(kDss, c.bytes);
        h.put(original, c.bytes);
        runPass();

        EXPECT_TRUE(queuedNames().empty());
        EXPECT_EQ(bytesOf(errorCopy), c.bytes);
        EXPECT_FALSE(h.files().fileExists(original));
        EXPECT_TRUE(pendingNames().empty());
        EXPECT_EQ(listing(kBackup), std::vector<std::string>{});  // no backup under a queue name
        ASSERT_TRUE(h.files().deleteFile(errorCopy));
    }

    // Where no error copy can be made the dictation exists nowhere else: it stays pending.
    for (const std::string& backup : {std::string(), std::string("Q:\\Backup")}) {
        SCOPED_TRACE("backup root '" + backup + "'");
        h.state().BackupPath = backup;
        pending(kDss, cases[1].bytes);
        runPass();
        EXPECT_EQ(pendingNames(), std::vector<std::string>{kDss});
        EXPECT_EQ(bytesOf(kPending + kDss), cases[1].bytes);
        EXPECT_TRUE(queuedNames().empty());
        EXPECT_EQ(status(), "Idle");
    }
}

TEST_F(ConvertAndQueueTest, QueueThatCannotBeWrittenLosesNothing) {
    format("gN4", "11");
    const std::string dss = fixture("sp-5s.dss");
    pending(kDss, dss);
    h.files().failCopyAfter(frame::folders::PendingTransportFolder, 100);
    runPass();

    EXPECT_TRUE(queuedNames().empty());
    EXPECT_EQ(pendingNames(), std::vector<std::string>{kDss});  // the work file dropped
    EXPECT_EQ(bytesOf(kPending + kDss), dss);
    EXPECT_TRUE(listing(kBackup).empty());
    EXPECT_EQ(status(), "Idle");

    // The next pass queues it.
    runPass();
    onlyQueued("gN4");
    EXPECT_TRUE(pendingNames().empty());
}

TEST_F(ConvertAndQueueTest, NeitherAnotherDictationNorAnUnconvertibleOneIsTouched) {
    format("gN4", "11");
    const std::string dss = fixture("sp-5s.dss");
    const std::string other(2500, 'o');
    pending(kDss, dss);
    pending("RX12007041810130509.gN4", other);  // holds the work file's name
    pending("RX12008041810130509.wma", other);
    runPass();
    EXPECT_TRUE(queuedNames().empty());
    EXPECT_EQ(pendingNames().size(), 3u);
    EXPECT_EQ(bytesOf(kPending + kDss), dss);
    EXPECT_EQ(bytesOf(kPending + "RX12007041810130509.gN4"), other);
    EXPECT_TRUE(h.files().listFiles(kBackup + "\\DssConversionErrorFiles", "*.*")->empty());
}

TEST_F(ConvertAndQueueTest, BackupRootThatCannotBeWrittenStillQueues) {
    h.state().BackupPath = "C:\\Missing\\Backup";
    pending(kDss, fixture("lp-5s.dss"));
    runPass();
    onlyQueued("kT7");
    EXPECT_TRUE(pendingNames().empty());
}

}  // namespace
}  // namespace vb::processing::test

namespace vb::processing::test {
namespace {

// A crash after the converter's rename leaves the work file beside its DSS dictation; it must
// never be taken as a dictation of its own. A WAV without its DSS is a dictation.
TEST(LeftoverWorkFilesTest, OnlyTheWorkFileOfAWaitingDssDictationIsALeftover) {
    const std::vector<std::string> pending = {
        "KT05012121526102007.dss", "KT05012121526102007.wav",    // 19-character stem: work file
        "KT050001121526102008.dss", "KT05000112152610200.gN4",  // longer stem: cut to 19
        "KT050002121526102009.wav",                              // a WAV dictation, no DSS beside
        "SA01B0121526102010.wav",
    };
    EXPECT_EQ(LeftoverWorkFiles(pending),
              (std::set<std::string>{"KT05012121526102007.wav", "KT05000112152610200.gN4"}));
}

}  // namespace
}  // namespace vb::processing::test
