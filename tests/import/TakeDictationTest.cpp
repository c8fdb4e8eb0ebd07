// Taking one dictation: the busy skip, the verified copy and what a failed attempt leaves.
#include "import/TakeDictation.h"

#include <cmath>
#include <fstream>

#include "ImportTest.h"

namespace vb::import::test {
namespace {

// Takes a single dictation from a source path to a target and a backup path, and checks the
// outcome together with what is left at all three. The fixture lays down a 5000-byte source and
// both empty folders; each test then arranges one disturbance, or none, before calling take().
// Whatever stops an attempt, the source must survive and neither copy may remain.
const std::string Source = "C:\\In\\JDOE0001.dss";
const std::string Target = "C:\\Pending\\JDOE0001041810140510.dss";
const std::string Backup = "C:\\Originals\\JDOE0001041810140510.dss";

class TakeDictationTest : public ImportTest {
protected:
    TakeDictationTest() {
        h.put(Source, std::string(5000, 'd'));
        h.files().createFolders("C:\\Pending");
        h.files().createFolders("C:\\Originals");
    }
    TakeOutcome take() { return TakeDictationFile(program(), {Source, Target, Backup}); }
    bool exists(const std::string& path) { return h.files().fileExists(path); }
    // The source is left whole and nothing of the attempt stays.
    void expectUntouched() {
        EXPECT_EQ(h.files().fileLength(Source), 5000u);
        EXPECT_FALSE(exists(Target));
        EXPECT_FALSE(exists(Backup));
    }
};

TEST_F(TakeDictationTest, AVerifiedCopyAndItsBackupComeBeforeTheSourceGoes) {
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(h.files().readWholeFile(Target), std::string(5000, 'd'));
    EXPECT_EQ(h.files().readWholeFile(Backup), std::string(5000, 'd'));
    EXPECT_FALSE(exists(Source));
}

TEST_F(TakeDictationTest, AHeldFileIsLeftForALaterRun) {
    h.faults().setHeld(Source, true);
    EXPECT_EQ(take(), TakeOutcome::Busy);
    expectUntouched();
    // Releasing the file is enough for the same call to succeed, so the busy attempt left nothing
    // in the way.
    h.faults().setHeld(Source, false);
    EXPECT_EQ(take(), TakeOutcome::Taken);
}

TEST_F(TakeDictationTest, AFailedCopyTakesItsBackupWithIt) {
    // Only the target's folder is full; the backup's folder still accepts files, so a backup can
    // exist by the time the copy fails and has to be removed again.
    h.faults().setFull(h.host("C:\\Pending"), true);
    EXPECT_EQ(take(), TakeOutcome::NotCopied);
    expectUntouched();
}

TEST_F(TakeDictationTest, ASourceWrittenToDuringTheCopiesIsNotTaken) {
    // Another program appends to the dictation once the backup copy is made.
    h.files().setObserver([&](const fs::FileEvent& e) {
        // Reacts to the creation of the backup alone, so the source grows once, in the middle of
        // the attempt.
        if (e.path != Backup || e.kind != fs::FileEvent::Kind::Created) return;
        std::ofstream(h.host(Source), std::ios::app) << "more";
    });
    EXPECT_EQ(take(), TakeOutcome::Changed);
    // expectUntouched() does not fit here, since the source is now 5000 + 4 = 5004 bytes long; the
    // added bytes must be kept too.
    EXPECT_FALSE(exists(Target));
    EXPECT_FALSE(exists(Backup));
    EXPECT_EQ(h.files().fileLength(Source), 5004u);
}

}  // namespace
}  // namespace vb::import::test
