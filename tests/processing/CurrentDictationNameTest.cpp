/*
 * Checks how the demographic set of the current dictation is turned into a queue name and an
 * output name. The fixture fills the program's shared set, each test changes a few fields, and
 * NameCurrentDictation returns the names or nothing. It also writes back into the set: an empty
 * priority may become "0", and the stamp moves on when a name is taken.
 */
#include "processing/CurrentDictationName.h"

#include <gtest/gtest.h>

#include "ProcessingTest.h"
#include "support/SampleDemographics.h"

namespace vb::processing::test {
namespace {

class CurrentDictationNameTest : public ProcessingTest {
protected:
    // The set is the program's own, held by reference, so these assignments are what
    // NameCurrentDictation reads. Format gN4 gives the long layout of fields; tests that switch to
    // dss get the short one.
    CurrentDictationNameTest() {
        DemographicSet& s = set();
        s = vb::test::sampleDemographicSet({2010, 4, 18, 13, 6, 2});
        s.PathLetter.clear();
        s.Priority.clear();
        s.ExportPath = "C:\\Export\\In";
        s.ConversionStatus = "gN4";
        h.state().RecorderBrand = "Grundig";
    }
};

TEST_F(CurrentDictationNameTest, EmptyPriorityIsWrittenAndKeptAsZero) {
    const auto n = NameCurrentDictation(program());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->queueName, "C;`Export`In=0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 0_.gN4");
    EXPECT_EQ(set().Priority, "0");

    set().Priority = "";
    set().ConversionStatus = "dss";
    ASSERT_TRUE(NameCurrentDictation(program()));
    EXPECT_EQ(set().Priority, "");  // a plain name writes no priority field
}

TEST_F(CurrentDictationNameTest, FilesThatCannotBeQueuedStayPending) {
    // In a queue name ":" is written as ";" and "\" as "`", and "=" ends the folder. A folder
    // containing one of these could not be told apart when read back, so no name is given.
    for (const char* folder : {"C:\\In=Box", "C:\\a;b", "C:\\a`b"}) {
        set().ExportPath = folder;
        EXPECT_FALSE(NameCurrentDictation(program())) << folder;
    }
    set().AuthorLastName = "O:Neil";
    EXPECT_FALSE(NameCurrentDictation(program()));
}

TEST_F(CurrentDictationNameTest, AnEmptyExportFolderIsQueuedWithItsLeadingEquals) {
    set().ExportPath = "";
    set().ConversionStatus = "dss";
    const auto n = NameCurrentDictation(program());
    ASSERT_TRUE(n);
    // The "=" stays even without a folder, because BackupNameMoment finds no date in a root name
    // that lacks it.
    EXPECT_EQ(n->queueName, "=RX120070 4 18 2010 13 6 2 WORKTYPE 5.dss");
}

// A clock set back or a recorder reusing its numbers gives a name another dictation has: in
// the queue, among the backups or at the destination. The next free second is taken instead.
TEST_F(CurrentDictationNameTest, ANameTakenAnywhereOnTheRoadTakesTheNextFreeSecond) {
    set().ConversionStatus = "dss";
    h.state().BackupPath = "C:\\Backup";
    const std::string queued = std::string(frame::folders::PendingTransportFolder) + "\\";
    struct Case {
        const char* where;
        std::string path;
    } cases[] = {
        {"queue", queued + "C;`Export`In=RX120070 4 18 2010 13 6 2 WORKTYPE 5.dss"},
        {"backup", "C:\\Backup\\C;`Export`In=RX120070 4 18 2010 13 6 2 WORKTYPE 5.dss"},
        {"destination", "C:\\Export\\In\\RX120070 4 18 2010 13 6 2 WORKTYPE 5.dss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        set().StampTime = "13 6 2";
        // Second 2 is taken in one place per round, so each place has to be searched in its own
        // right.
        h.put(c.path, "first");
        // The next second is taken as well, in the queue.
        h.put(queued + "C;`Export`In=RX120070 4 18 2010 13 6 3 WORKTYPE 5.dss", "second");
        // Second 2 is taken at the place under test and second 3 in the queue, so the result is 13
        // 6 4. The set must carry the same time as the name.
        const auto n = NameCurrentDictation(program());
        ASSERT_TRUE(n);
        EXPECT_EQ(n->outputName, "RX120070 4 18 2010 13 6 4 WORKTYPE 5");
        EXPECT_EQ(set().StampTime, "13 6 4");
        h.files().deleteFile(c.path);
        h.files().deleteFile(queued + "C;`Export`In=RX120070 4 18 2010 13 6 3 WORKTYPE 5.dss");
    }
    // Across midnight and the year's end.
    set().StampDate = "12 31 2010";
    set().StampTime = "23 59 59";
    // Adding one second carries through minute, hour, day, month and year, so the date in the
    // set's stamp has to move along with the time.
    h.put(queued + "C;`Export`In=RX120070 12 31 2010 23 59 59 WORKTYPE 5.dss", "first");
    const auto n = NameCurrentDictation(program());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->outputName, "RX120070 1 1 2011 0 0 0 WORKTYPE 5");
}

}  // namespace
}  // namespace vb::processing::test
