// What a slot's server refused outlives the program, for the row it was learnt under only, and
// the file it is kept in names no account, address or password.
#include <gtest/gtest.h>

#include "platform/ftp/FtpEngine.h"
#include "support/ProgramHarness.h"
#include "transport/FtpRefusals.h"

namespace vb::transport {
namespace {

TEST(FtpRefusals, AreKeptAcrossStartsForTheRowTheyWereLearntUnderOnly) {
    vb::test::ProgramHarness h;
    const int learnt = ftp::RefusesRename | ftp::RefusesDelete;
    {
        FtpRefusals first(h.files());
        EXPECT_EQ(first.known(2, 0xabc), 0);
        first.remember(2, learnt);
    }
    const auto text = h.files().readWholeFile(FtpRefusalsFile);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "2 abc 3\r\n");

    FtpRefusals second(h.files());  // the next start
    EXPECT_EQ(second.known(1, 0xabc), 0);
    EXPECT_EQ(second.known(2, 0xabc), learnt);
    // The slot's row changed: it starts afresh, on disk too.
    EXPECT_EQ(second.known(2, 0xdef), 0);
    EXPECT_EQ(FtpRefusals(h.files()).known(2, 0xabc), 0);
}

// A file that is not what the program writes is not believed, in part or whole, and is written
// anew: nothing learnt is taken from a damaged line, nor from the good lines beside it.
TEST(FtpRefusals, ADamagedFileIsNotBelievedAndIsWrittenAnew) {
    const char* damaged[] = {
        "2 abc 3\r\n2 abc 1\r\n",          // a slot twice
        "2 abc 3\r\n7 abc 1\r\n",          // no such slot
        "2 abc 3\r\n1 abc 3 more\r\n",     // more than a slot's line holds
        "2 abc 3\r\n1 abc 4096\r\n",       // bits no server is known by
        "2 abc 3\r\nrefuses renames\r\n",  // no slot's line at all
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        vb::test::ProgramHarness h;
        ASSERT_TRUE(h.files().writeWholeFile(FtpRefusalsFile, text));
        FtpRefusals refusals(h.files());
        EXPECT_EQ(refusals.known(2, 0xabc), 0);
        EXPECT_EQ(h.files().readWholeFile(FtpRefusalsFile), std::optional<std::string>(""));
    }
}

}  // namespace
}  // namespace vb::transport
