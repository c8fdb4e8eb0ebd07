/*
 * Runs whole processing passes over pending dictations and checks where their bytes end up. Each
 * test sets the output format on the author's profile, puts files into the pending folder, calls
 * runPass and then looks at the queue, the backup folder and what is still pending. The common
 * rule is that a dictation may leave the pending folder once a copy of it exists elsewhere, in the
 * queue or in the error folder. Faults, unusable backup roots and leftover work files are used to
 * test that rule.
 */
#include "processing/ConvertAndQueue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "PassTest.h"
#include "platform/audio/Wav.h"
#include "platform/text/BasicText.h"
#include "support/MakeDss.h"

namespace vb::processing::test {
namespace {

const std::string kDss = "RX12007041810130509.dss";

class ConvertAndQueueTest : public PassTest {
protected:
    // Changes profile 2, whose recorder made the dictations. The code becomes the extension of the
    // queued file; the mode selects the sample rate when a conversion takes place.
    void format(const std::string& code, const std::string& wavMode) {
        profile(2, "DefaultConversionStatus = '" + code + "', DefaultWavConvMode = '" + wavMode + "'");
    }
    // The only queued file, which must carry the export folder and the extension.
    std::string onlyQueued(const std::string& extension) {
        const auto names = queuedNames();
        EXPECT_EQ(names.size(), 1u);
        // GoogleTest's ASSERT macros need a function returning void, so the count is checked with
        // EXPECT and an empty name is returned instead of indexing an empty or ambiguous list.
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
        const char* name = "RX12007041810130509.dss";
    };
    // Mode 11 stands for 11025 Hz, 44 for 44100, 8 for 8000 and 16 for 16000. The last case has
    // the extension in capitals and must be converted like the others.
    for (const Case c :
         {Case{"sp-5s.dss", "gN4", "11", 11025}, Case{"lp-5s.dss", "wav", "44", 44100},
          Case{"sp-5s.dss", "wav", "8", 8000}, Case{"sp-5s.dss", "gN4", "16", 16000, "RX12007041810130509.DSS"}}) {
        SCOPED_TRACE(c.name + std::string(" ") + c.format + " " + c.wavMode);
        format(c.format, c.wavMode);
        pending(c.name, fixture(c.sample));
        runPass();

        const std::string queued = onlyQueued(c.format);
        const auto facts = audio::readWavFacts(h.host(kQueue + queued));
        ASSERT_TRUE(facts);
        EXPECT_TRUE(facts->isPcm());
        EXPECT_EQ(facts->channels, 1);
        EXPECT_EQ(facts->bitsPerSample, 16);
        EXPECT_EQ(facts->sampleRate, c.rate);
        // The length guards against samples that get a new rate in the header without being
        // resampled: five seconds at 8000 Hz are 40000 samples, which labelled 11025 Hz would last
        // about 3628 ms.
        EXPECT_NEAR(static_cast<double>(facts->lengthMs()), 5000, 300);
        EXPECT_EQ(bytesOf(kBackup + "\\" + queued), bytesOf(kQueue + queued));
        // Neither the dictation nor its work file is left.
        EXPECT_TRUE(pendingNames().empty());
        EXPECT_EQ(status(), "Idle");

        // The files are removed so that onlyQueued finds a single file in the next round and no
        // earlier name counts as taken.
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
    // This is filler and not a real WAV, so a pass that tried to decode it could not hand on the
    // same bytes.
    const std::string wav(3000, 'w');
    for (const Case c :
         {Case{"RX12007041810130509.dss", "gN4", true},  // the "0" command line
          Case{"RX12007041810130509.dss", "kT7", false},
          Case{"RX12007041810130509.wav", "wav", false},  // its own work file
          Case{"RX12007041810130509.wav", "gN4", false}, Case{"RX12007.wav", "wav", false},
          // As recorders spell them.
          Case{"RX12007041810130509.WAV", "gN4", false}, Case{"RX120007041810130509.WAV", "wav", false}}) {
        SCOPED_TRACE(c.name + std::string(" ") + c.format);
        // Set in each round, because the first case turns conversion off and the later ones must
        // not inherit that.
        h.state().Processing.SkipConversion = c.skipConversion;
        format(c.format, "11");
        const std::string bytes = text::IEquals(text::Right(c.name, 4), ".dss") ? dss : wav;
        pending(c.name, bytes);
        runPass();

        const std::string queued = onlyQueued(c.format);
        EXPECT_EQ(bytesOf(kQueue + queued), bytes);
        EXPECT_EQ(bytesOf(kBackup + "\\" + queued), bytes);
        EXPECT_TRUE(pendingNames().empty());
        // The backup copies may pile up: the checks look them up by the name just queued.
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
    // The cases fail at different points: damaged input, input of another kind, an unknown mode
    // with a sound recording, and recordings that decode but hold nothing but silence. The last
    // kind must count as a failure too, or an empty dictation would be queued.
    const std::vector<Case> cases = {
        {"cut short", vb::test::readFile(cutShort), "11"},
        {"not DSS", std::string(2500, 'x'), "11"},
        {"no such WAV mode", fixture("sp-5s.dss"), "99"},
        // Decoded to nothing but exact zeros.
        {"all-zero SP frames", vb::test::withFramesFilled(fixture("sp-5s.dss"), 0x00), "11"},
        {"all-0xFF LP frames", vb::test::withFramesFilled(fixture("lp-5s.dss"), 0xFF), "8"}};
    const std::string errorCopy = kBackup + "\\DssConversionErrorFiles\\" + kDss;
    const std::string original = kBackup + "\\OriginalFiles\\" + kDss;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        format("gN4", c.wavMode);
        pending(kDss, c.bytes);
        // A copy is planted in OriginalFiles to show that a failed conversion clears it away as
        // well, leaving the error copy as the one that remains.
        h.put(original, c.bytes);
        runPass();

        EXPECT_TRUE(queuedNames().empty());
        EXPECT_EQ(bytesOf(errorCopy), c.bytes);
        EXPECT_FALSE(h.files().fileExists(original));
        EXPECT_TRUE(pendingNames().empty());
        // The error copy lies in a subfolder of kBackup at this moment, so listing has to report
        // just the files directly in the folder.
        EXPECT_EQ(listing(kBackup), std::vector<std::string>{});  // no backup under a queue name
        ASSERT_TRUE(h.files().deleteFile(errorCopy));
    }

    // Where no error copy can be made the dictation exists nowhere else: it stays pending.
    for (const std::string& backup : {std::string(), std::string("Q:\\Backup")}) {
        SCOPED_TRACE("backup root '" + backup + "'");
        // One round has no backup root at all, the other has one that cannot be used; both must
        // end with the bytes untouched and the status back at Idle.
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
    // The fault hits the copy into the queue folder, after the conversion has succeeded. It is not
    // lifted before the second pass, which relies on it being spent by the first copy.
    h.faults().failCopyAfter(frame::folders::PendingTransportFolder, 100);
    runPass();

    // A partly written file must not stay in the queue, where it would look like a finished
    // dictation, and no backup is kept for something that was never queued.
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

// No waiting file is ever taken for the converter's work file, whatever its name: a WAV of
// the DSS dictation's own stem is a dictation too, and both are queued; one that cannot be
// converted stays as it is.
TEST_F(ConvertAndQueueTest, FilesOfTheWorkFilesNameAreDictationsOfTheirOwn) {
    const std::string dss = fixture("sp-5s.dss");
    const std::string wav(2500, 'w');
    const std::string other(2500, 'o');
    for (const char* code : {"wav", "gN4"}) {
        SCOPED_TRACE(code);
        format(code, "11");
        pending(kDss, dss);
        pending("RX12007041810130509." + std::string(code), wav);
        pending("RX12008041810130509.wma", other);
        // The cleanup runs first on purpose: it must not delete the waiting file that shares its
        // stem with the DSS dictation.
        frame::Operations::run(program().ops.RemoveCrashLeftovers);
        runPass();
        const std::vector<std::string> queued = queuedNames();
        // With "wav" the DSS is converted and the WAV copied, so two are queued and the .wma
        // stays. With "gN4" just the DSS is queued, and the .gN4 and .wma files stay.
        ASSERT_EQ(queued.size(), std::string(code) == "wav" ? 2u : 1u);
        EXPECT_EQ(pendingNames().size(), std::string(code) == "wav" ? 1u : 2u);
        EXPECT_EQ(bytesOf(kPending + "RX12008041810130509.wma"), other);
        for (const std::string& name : queued) ASSERT_TRUE(h.files().deleteFile(kQueue + name));
        for (const std::string& name : pendingNames()) ASSERT_TRUE(h.files().deleteFile(kPending + name));
    }
    // Files that cannot be converted from their kind are left pending and do not count as failed
    // DSS conversions, so no error copy appears.
    EXPECT_TRUE(h.files().listFiles(kBackup + "\\DssConversionErrorFiles", "*.*")->empty());
}

TEST_F(ConvertAndQueueTest, BackupRootThatCannotBeWrittenStillQueues) {
    h.state().BackupPath = "C:\\Missing\\Backup";
    pending(kDss, fixture("lp-5s.dss"));
    runPass();
    // No format is set here, so kT7 comes from the fixture's own profile. A missing backup does
    // not hold the dictation back, since the queued file is itself a copy; compare the failed
    // conversion, where the error copy would be the only one.
    onlyQueued("kT7");
    EXPECT_TRUE(pendingNames().empty());
}

// A crash while a DSS dictation is converted leaves the converter's work file, which the next
// start removes; the waiting dictations beside it, a WAV of the same stem included, stay.
TEST_F(ConvertAndQueueTest, OnlyOurOwnWorkFileIsACrashLeftover) {
    format("wav", "8");
    // The name is taken from WorkFileName and not spelled out, so the test follows the converter
    // if its naming changes. It must differ from the plain stem with ".wav", which belongs to a
    // dictation.
    const std::string work = WorkFileName(kDss, "wav");
    pending(kDss, fixture("sp-5s.dss"));
    pending("RX12007041810130509.wav", "a dictation of its own");
    pending(work, "half a conversion");
    EXPECT_EQ(pendingNames().size(), 2u);  // the work file is never listed as a dictation

    frame::Operations::run(program().ops.RemoveCrashLeftovers);
    EXPECT_FALSE(h.files().exists(kPending + work));
    std::vector<std::string> left = pendingNames();
    // Sorted so that the comparison does not depend on the order in which the folder is listed.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{kDss, "RX12007041810130509.wav"}));
}

}  // namespace
}  // namespace vb::processing::test
