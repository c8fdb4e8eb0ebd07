#include "processing/CurrentDictationName.h"

#include <gtest/gtest.h>

#include "ProcessingTest.h"

namespace vb::processing::test {
namespace {

class CurrentDictationNameTest : public ProcessingTest {
protected:
    CurrentDictationNameTest() {
        DemographicSet& s = set();
        s.CurrentPendingFile = "RX12007041810130509.dss";
        s.SystemID = "0042";
        s.AuthorLastName = "Lastname";
        s.AuthorID = "471";
        s.Department = "2";
        s.Secretary = "12";
        s.Worktype = "5";
        s.Subject = "007";
        s.StampDate = "4 18 2010";
        s.StampTime = "13 6 2";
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
    for (const char* folder : {"", "C:\\In=Box", "C:\\a;b", "C:\\a`b"}) {
        set().ExportPath = folder;
        EXPECT_FALSE(NameCurrentDictation(program())) << folder;
    }
    set().AuthorLastName = "O:Neil";
    EXPECT_FALSE(NameCurrentDictation(program()));
}

}  // namespace
}  // namespace vb::processing::test
