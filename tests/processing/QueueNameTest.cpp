/*
 * Checks the form in which a queued file's name carries its export folder: a semicolon stands for
 * the colon, backticks for backslashes, and the first equals sign divides folder from file name.
 * Names are decoded from fixed tables, and also built, decoded and split again to see that nothing
 * is lost. Decoding and judging are separate steps: a name can decode well and still be refused by
 * validDestination.
 */
#include "processing/QueueName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processing/OutputNames.h"

namespace vb::processing {
namespace {

TEST(DecodeQueueName, TransportDecodingTable) {
    struct Case {
        const char* queued;
        const char* folder;
        const char* target;
        bool deliverable;
    };
    // "C;`T=a=b.wav" divides at its first equals sign, leaving "a=b.wav" as the file. A closing
    // backslash is added to the folder: a drive folder that has one gets no second, a network
    // folder does. To be deliverable, a row needs a lettered drive with a backslash after the
    // colon, or a server with a share, and a file name; ".." and a colon in the file name are
    // refused.
    const std::vector<Case> cases = {
        {"C;`Typed`Inbox=Letter one.wav", "C:\\Typed\\Inbox\\", "Letter one.wav", true},
        {"``server`share`in=a.wav", "\\\\server\\share\\in\\", "a.wav", true},
        {"C;`Typed`=a.wav", "C:\\Typed\\", "a.wav", true},
        {"C;`=a.wav", "C:\\", "a.wav", true},
        {"``server`share`in`=a.wav", "\\\\server\\share\\in\\\\", "a.wav", true},
        {"C`Typed=a.wav", "C:Typed\\", "a.wav", false},
        {"C;`T=a=b.wav", "C:\\T\\", "a=b.wav", true},
        {"=a.wav", "\\", "a.wav", false},
        {"C;`T=", "C:\\T\\", "", false},
        {"C;`T=a:b.wav", "C:\\T\\", "a:b.wav", false},
        {"C;`T=..", "C:\\T\\", "..", false},
        {"C;`..`etc=a.wav", "C:\\..\\etc\\", "a.wav", false},
        {"``server=a.wav", "\\\\server\\", "a.wav", false},
        {"````x=a.wav", "\\\\\\\\x\\", "a.wav", false},
        {"1;`T=a.wav", "1:\\T\\", "a.wav", false},
        {"M;`Dict ation`Typed=0042 0 Smith 471 4 18 2010 13 6 2 12 5 7 007 0 P_.gN4", "M:\\Dict ation\\Typed\\",
         "0042 0 Smith 471 4 18 2010 13 6 2 12 5 7 007 0 P_.gN4", true},
    };
    for (const Case& c : cases) {
        const auto d = DecodeQueueName(c.queued);
        // A failed decode must stop the test here, since the lines below dereference the result.
        ASSERT_TRUE(d) << c.queued;
        EXPECT_EQ(d->destinationFolder, c.folder) << c.queued;
        EXPECT_EQ(d->targetName, c.target) << c.queued;
        EXPECT_EQ(validDestination(*d), c.deliverable) << c.queued;
    }
}

TEST(DecodeQueueName, NameWithoutEqualsSignStaysQueued) {
    // A plain recorder file name has no folder part, so there is nothing to decode and the result
    // is empty rather than a guess.
    EXPECT_FALSE(DecodeQueueName("RX120070 4 18 2010 13 6 2.dss"));
    EXPECT_FALSE(DecodeQueueName(""));
    EXPECT_FALSE(SplitQueueName("PathTest.txt"));
}

TEST(QueueName, RoundTripForLocalMappedAndNetworkFolders) {
    struct Case {
        const char* folder;
        const char* output;
        const char* extension;
        const char* destination;
    };
    // The last column is the decoded folder with its closing backslash, which for the network
    // folder already ending in one comes out doubled.
    const std::vector<Case> cases = {
        {"C:\\Typistry\\InQueue", "0042 0 Smith 471 4 18 2010 13 6 2 12 5 7 007 0 P_", "gN4",
         "C:\\Typistry\\InQueue\\"},
        {"M:\\Dictation\\Typed", "RX120070 4 18 2010 13 6 2 WORKTYPE 5 PRIORITY", "wav", "M:\\Dictation\\Typed\\"},
        {"\\\\server\\share\\in", "RX12 St. John B0000070 4 18 2010 1 06 02 PM", "voc", "\\\\server\\share\\in\\"},
        {"C:\\Typed\\", "a=b", "dss", "C:\\Typed\\"},
        {"\\\\server\\share\\in\\", "x", "kT7", "\\\\server\\share\\in\\\\"},
        {"C:\\", "y", "wma", "C:\\"},
    };
    for (const Case& c : cases) {
        const std::string queued = TransportQueueName(c.folder, c.output, c.extension);
        const std::string file = std::string(c.output) + "." + c.extension;

        const auto d = DecodeQueueName(queued);
        ASSERT_TRUE(d) << queued;
        EXPECT_EQ(d->destinationFolder, c.destination) << queued;
        EXPECT_EQ(d->targetName, file) << queued;
        EXPECT_TRUE(validDestination(*d)) << queued;

        const auto p = SplitQueueName(queued);
        ASSERT_TRUE(p) << queued;
        // Unlike decoding, splitting gives the folder back exactly as it went in, with no
        // backslash added.
        EXPECT_EQ(p->exportFolder, c.folder);
        EXPECT_EQ(p->fileName, file);
        // The extension starts at the last dot: "RX12 St. John B0000070 4 18 2010 1 06 02 PM.voc"
        // keeps the dot after "St" in its output name.
        EXPECT_EQ(p->outputName, c.output);
        EXPECT_EQ(p->extension, c.extension);
    }
    EXPECT_EQ(EncodedExportPath("\\\\server\\share\\in"), "``server`share`in");
    EXPECT_EQ(DecodedExportPath("C;`Export`In"), "C:\\Export\\In");
}

// Without a dot the whole file name is the output name, and the split still succeeds.
TEST(SplitQueueName, NoExtension) {
    const auto p = SplitQueueName("C;`T=plain");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->outputName, "plain");
    EXPECT_EQ(p->extension, "");
}

}  // namespace
}  // namespace vb::processing
