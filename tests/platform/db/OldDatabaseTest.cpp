// The reader of older settings databases: the kind told by the first bytes, and a Jet file
// opened when the machine has one to offer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/db/Error.h"
#include "platform/db/OldDatabase.h"

namespace vb::db {
namespace {

TEST(OldDatabase, TheFirstBytesTellTheKind) {
    struct Case { std::string head; OldFileKind kind; };
    const Case cases[] = {
        {std::string("SQLite format 3\0rest", 20), OldFileKind::Sqlite},
        {std::string("\0\1\0\0Standard Jet DB\0", 20), OldFileKind::Jet},
        {std::string("\0\1\0\0Standard ACE DB\0", 20), OldFileKind::Jet},
        {"SQLite format 2", OldFileKind::Unknown},
        {"Standard Jet DB", OldFileKind::Unknown},  // not at its place
        {"", OldFileKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(oldFileKind(c.head), c.kind) << c.head;
}

// No program on this machine writes Jet files, so the test reads one only when it is given:
// VOXBRIDGE_JET_FILE names an older settings database in that format.
TEST(OldDatabase, AJetFileGivenToTheTestIsRead) {
    const char* file = std::getenv("VOXBRIDGE_JET_FILE");
    if (!file || !*file) GTEST_SKIP() << "skipped: no Jet file available (set VOXBRIDGE_JET_FILE to one)";
    auto old = OldDatabase::open(file);
    auto settings = old->readTable("GeneralSettings");
    ASSERT_FALSE(settings.empty());
    EXPECT_FALSE(settings.front().fields.empty());
    EXPECT_NO_THROW(old->readTable("Authors"));
    EXPECT_THROW(old->readTable("NoSuchTable"), Error);
    old->close();
    EXPECT_THROW(old->readTable("Authors"), Error);
}

}  // namespace
}  // namespace vb::db
