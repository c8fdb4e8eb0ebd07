// Slot 1 end to end: dictations off a recorder's dss folder into the pending-processing folder
// under their pending names, with their backups, the recorder emptied, the countdown, the
// unplug and the processing pass; and the ways an import stops short.
#include <gmock/gmock.h>

#include "ImportTest.h"
#include "import/RecorderSlots.h"
#include "import/SlotFrame.h"

namespace vb::import::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RoamlineImportTest : public ImportTest {
protected:
    RoamlineImportTest() {
        h.backend().setWallClock({2010, 4, 18, 14, 5, 0, 1});
        h.sql("UPDATE GeneralSettings SET BackupPath = 'C:\\Norvane\\Voxbridge\\BackupDictations'");
        addAuthor(1, "JDOE");
    }
    // A recorder on f, unplugged, whose dss folder holds these files (the DSS samples by turns).
    std::filesystem::path recorderHolding(const std::vector<std::string>& names) {
        auto root = recorder('f', false);
        int n = 0;
        for (const auto& name : names)
            vb::test::writeFile(root / "dss" / name, fixture(n++ % 2 ? "lp-5s.dss" : "sp-5s.dss"));
        return root;
    }
    std::string bytesAt(const std::string& logical) { return h.files().readWholeFile(logical).value_or("<none>"); }
};

TEST_F(RoamlineImportTest, TwoDictationsArriveUnderTheirPendingNamesAndTheRecorderIsEmptied) {
    h.sql("UPDATE GeneralSettings SET RecorderClearDelay = '2'");
    auto root = recorderHolding({"JDOE0001.dss", "JDOE0002.DSS"});
    vb::test::writeFile(root / "dss" / "Restore.hex", "hex");
    start();

    vb::test::ScheduledActions at(h.app());
    at.at(StartUpMs + 500, [&] { plug('f'); });
    at.at(StartUpMs + 9000, [&] { unplug('f'); });
    // Slot 1 comes at 8 s: the restore pause, then one pause per file.
    ASSERT_TRUE(h.wait(20000));

    const std::string first = "JDOE0001041810140510.dss", second = "JDOE0002041810140511.dss";
    EXPECT_THAT(listing(Pending), ElementsAre(first, second));
    EXPECT_THAT(listing(Originals), ElementsAre(first, second));
    EXPECT_EQ(bytesAt(std::string(Pending) + "\\" + first), fixture("sp-5s.dss"));
    EXPECT_EQ(bytesAt(std::string(Pending) + "\\" + second), fixture("lp-5s.dss"));
    EXPECT_EQ(bytesAt(std::string(Originals) + "\\" + second), fixture("lp-5s.dss"));
    plug('f');
    EXPECT_THAT(listing("f:\\dss"), IsEmpty());

    EXPECT_THAT(statuses, ElementsAre("Importing", "Please Wait", "Disconnect", "Idle"));
    EXPECT_THAT(progress,
                ElementsAre("Importing 1 of 2 dictations..", "Importing 2 of 2 dictations..", "Initializing Recorder..",
                            "Disconnect recorder to initiate file transfer!", "Idle"));
    EXPECT_EQ(state().Import.JobCount, 2);
    // Slot 2's turn after the import, then once the recorder is gone.
    EXPECT_EQ(processingPasses, 2);
    EXPECT_FALSE(state().ImportedAwaitingProcessing);
    EXPECT_FALSE(state().Import.AwaitingDisconnect);
    EXPECT_FALSE(state().Import.ImportInProgress);
    EXPECT_EQ(main().windowState(), ui::WindowState::Minimized);
    EXPECT_EQ(status(), "Idle");
}

TEST_F(RoamlineImportTest, TempFilesAreDeletedNotImportedLowerCaseTempIsADictation) {
    h.sql("UPDATE GeneralSettings SET BackupPath = '', RecorderClearDelay = ''");
    recorderHolding({"JDOE0001.dss", "TEMP0001.dss", "temp0002.dss"});
    start();
    main().tmrImportFiles.setEnabled(false);
    plug('f');
    vb::test::ScheduledActions at(h.app());
    at.when([&] { return status() == "Disconnect"; }, [&] { unplug('f'); });
    PollRoamlineRecorder(program());

    EXPECT_THAT(listing(Pending), ElementsAre("JDOE0001041810140508.dss", "temp0002041810140509.dss"));
    EXPECT_THAT(listing(Originals), IsEmpty());
    // No caption for the TEMP file, and with no delay set the last caption stays.
    EXPECT_THAT(progress, ElementsAre("Importing 1 of 3 dictations..", "Importing 2 of 3 dictations.."));
    EXPECT_THAT(statuses, ElementsAre("Importing", "Disconnect"));
    plug('f');
    EXPECT_THAT(listing("f:\\dss"), IsEmpty());
    EXPECT_EQ(state().TransportTick, 70);
}

TEST_F(RoamlineImportTest, ATempFileListedFirstNamesTheRecorderAndIsRefused) {
    recorderHolding({"TEMP0001.dss", "TEMP0002.dss"});
    start();
    main().tmrImportFiles.setEnabled(false);
    plug('f');
    h.answer("Unknown Recorder ID", "OK");
    vb::test::ScheduledActions at(h.app());
    at.when([&] { return status() == "Disconnect"; }, [&] { unplug('f'); });
    PollRoamlineRecorder(program());

    ASSERT_EQ(h.backend().shownBoxes().size(), 1u);
    EXPECT_THAT(h.backend().shownBoxes()[0].text, ::testing::HasSubstr("'TEMP'"));
    plug('f');
    EXPECT_THAT(listing("f:\\dss"), ElementsAre("TEMP0001.dss", "TEMP0002.dss"));
}

TEST_F(RoamlineImportTest, ARecorderPulledOutMidCopyLeavesNoPartialFileAndKeepsItsDictations) {
    recorderHolding({"JDOE0001.dss", "JDOE0002.dss", "JDOE0003.dss"});
    start();
    main().tmrImportFiles.setEnabled(false);
    plug('f');
    vb::test::ScheduledActions at(h.app());
    // Once the first dictation is in, the next copy into the folder breaks off part way.
    at.when([&] { return listing(Pending).size() == 1; }, [&] { h.faults().failCopyAfter(Pending, 100); });
    PollRoamlineRecorder(program());

    ASSERT_THAT(listing(Pending), ElementsAre("JDOE0001041810140508.dss"));
    EXPECT_EQ(bytesAt(std::string(Pending) + "\\JDOE0001041810140508.dss"), fixture("sp-5s.dss"));
    EXPECT_THAT(listing("f:\\dss"), ElementsAre("JDOE0002.dss", "JDOE0003.dss"));
    EXPECT_EQ(status(), "Importing");
    EXPECT_TRUE(state().Import.ImportInProgress);
    EXPECT_FALSE(state().Import.AwaitingDisconnect);
    EXPECT_EQ(state().TransportTick, 70);
    EXPECT_EQ(processingPasses, 0);

    // The next run resumes with the dictations left, against the old job count.
    vb::test::ScheduledActions after(h.app());
    after.when([&] { return status() == "Disconnect"; }, [&] { unplug('f'); });
    PollRoamlineRecorder(program());
    EXPECT_EQ(listing(Pending).size(), 3u);
    EXPECT_EQ(state().Import.JobCount, 3);
    EXPECT_FALSE(state().Import.ImportInProgress);
}

TEST_F(RoamlineImportTest, APendingNameThatExistsIsNeverReplaced) {
    start();
    main().tmrImportFiles.setEnabled(false);
    // As after the clock was stepped back: the name this second gives, or its stem under
    // another extension or with a folder suffix, waits already.
    struct Case {
        const char* waiting;
        int secondsLater;
    };
    int second = h.app().localTime().second;
    for (const Case c : {Case{"JDOE0001041810140506.dss", 1}, Case{"JDOE0001041810140508.WAV", 1},
                         Case{"jdoe0001041810140510_2.wma", 1}, Case{"JDOE0002041810140512.dss", 0}}) {
        SCOPED_TRACE(c.waiting);
        const std::string waiting = std::string(Pending) + "\\" + c.waiting;
        h.put(waiting, "earlier dictation");
        ASSERT_EQ(h.app().localTime().second, second);
        const ui::Millis t0 = h.app().now();
        second += c.secondsLater;
        const std::string stamp = "1405" + std::string(second < 10 ? "0" : "") + std::to_string(second);

        EXPECT_EQ(TakeFreePendingName(program(), "JDOE0001.DSS"), "JDOE0001041810" + stamp + ".dss");
        EXPECT_EQ(h.app().now(), t0 + 1000 * c.secondsLater);
        EXPECT_EQ(state().Import.DateStamp, "041810");
        EXPECT_EQ(state().Import.TimeStamp, stamp);
        EXPECT_EQ(bytesAt(waiting), "earlier dictation");
        ASSERT_TRUE(h.files().deleteFile(waiting));
        ASSERT_TRUE(h.wait(1000));
        ++second;
    }
}

}  // namespace
}  // namespace vb::import::test
