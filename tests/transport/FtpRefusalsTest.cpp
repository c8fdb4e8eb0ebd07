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

}  // namespace
}  // namespace vb::transport
