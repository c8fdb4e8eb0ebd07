#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "FsTestDrives.h"

namespace vb::fs::test {
namespace {

using Names = std::vector<std::string>;

class ListingTest : public FsTest {
protected:
    ListingTest() {
        for (const char* n : {"KT05012.DSS", "kt05013.dss", "b.dss", "B.DSS", "README", "a.wav", "x.dssx",
                              ".hidden.dss", "back\\slash.dss", "ctl\x01.dss", "colon:x.dss", "star*.dss", "q?.dss"})
            put(c() / "dss" / n);
        std::filesystem::create_directories(c() / "dss" / "Sub.dss");
    }
};

TEST_F(ListingTest, WildcardsIgnoreCaseInOneStableOrder) {
    struct Case {
        const char* pattern;
        Names names;
    } cases[] = {
        {"*.dss", {"B.DSS", "b.dss", "KT05012.DSS", "kt05013.dss"}},
        {"*.DSS", {"B.DSS", "b.dss", "KT05012.DSS", "kt05013.dss"}},
        {"*.*", {"a.wav", "B.DSS", "b.dss", "KT05012.DSS", "kt05013.dss", "README", "x.dssx"}},
        {"kt0501?.dss", {"KT05012.DSS", "kt05013.dss"}},
        {"?.dss", {"B.DSS", "b.dss"}},
        {"readme", {"README"}},
        {"*.mp3", {}},
    };
    for (const auto& c : cases) {
        auto got = files.listFiles("C:\\DSS", c.pattern);
        ASSERT_TRUE(got) << c.pattern;
        EXPECT_EQ(*got, c.names) << c.pattern;
    }
}

TEST_F(ListingTest, HiddenAndSystemFilesOnlyWhenAsked) {
    ASSERT_TRUE(files.setAttributes("C:\\dss\\b.dss", Attr::Hidden));
    ASSERT_TRUE(files.setAttributes("C:\\dss\\kt05013.dss", Attr::System));
    EXPECT_EQ(*files.listFiles("C:\\dss", "*.dss"), (Names{"B.DSS", "KT05012.DSS"}));
    EXPECT_EQ(*files.listFiles("C:\\dss", "*.dss", Attr::Hidden),
              (Names{".hidden.dss", "B.DSS", "b.dss", "KT05012.DSS"}));
    EXPECT_EQ(*files.listFiles("C:\\dss", "*.dss", Attr::Hidden | Attr::System),
              (Names{".hidden.dss", "B.DSS", "b.dss", "KT05012.DSS", "kt05013.dss"}));
}

TEST_F(ListingTest, FoldersAreListedApartAndMissingFoldersAreNoListing) {
    std::filesystem::create_directories(c() / "dss" / "a folder");
    std::filesystem::create_directories(c() / "dss" / ".cache");
    EXPECT_EQ(*files.listFolders("c:\\dss"), (Names{"a folder", "Sub.dss"}));
    EXPECT_FALSE(files.listFiles("C:\\nothing", "*.*"));
    EXPECT_EQ(*files.listFiles("C:\\dss\\sub.dss", "*.*"), Names{});
}

// What a link leads to may change while the folder that holds the link does not.
TEST_F(ListingTest, ALinkCountsByWhatItLeadsToAtEachListing) {
    const auto elsewhere = c() / "elsewhere";
    put(elsewhere / "t.dss");
    std::filesystem::create_symlink(elsewhere / "t.dss", c() / "dss" / "link.dss");
    EXPECT_EQ(*files.listFiles("C:\\dss", "link.dss"), Names{"link.dss"});
    std::filesystem::remove(elsewhere / "t.dss");
    std::filesystem::create_directories(elsewhere / "t.dss");
    EXPECT_EQ(*files.listFiles("C:\\dss", "link.dss"), Names{}) << "a link to a folder is no file";
    EXPECT_EQ(*files.listFolders("C:\\dss"), (Names{"link.dss", "Sub.dss"}));
}

TEST_F(ListingTest, AttributesRoundTripAndNormalClearsThem) {
    const char* f = "C:\\dss\\KT05012.DSS";
    EXPECT_EQ(files.getAttributes(f), Attr::Normal);
    ASSERT_TRUE(files.setAttributes(f, Attr::ReadOnly | Attr::Hidden | Attr::Archive));
    EXPECT_EQ(files.getAttributes(f), Attr::ReadOnly | Attr::Hidden | Attr::Archive);
    ASSERT_TRUE(files.setAttributes(f, Attr::Normal));
    EXPECT_EQ(files.getAttributes(f), Attr::Normal);
    EXPECT_EQ(files.getAttributes("C:\\dss\\.hidden.dss"), Attr::Hidden);  // the name alone hides it
    EXPECT_EQ(files.getAttributes("C:\\dss\\sub.dss"), Attr::Directory);
    EXPECT_FALSE(files.getAttributes("C:\\dss\\none"));
}

// A folder listed once is listed again from what the kernel reports of it: every later change,
// by another program too, and within the same tick of the folder's time, shows at once.
TEST_F(ListingTest, ListingsSeeEveryChangeWhoeverMakesIt) {
    const auto dir = c() / "dss";
    struct stat st {};
    ::stat(dir.c_str(), &st);
    const timespec sameTick[2] = {st.st_mtim, st.st_mtim};
    auto listed = [&] { return *files.listFiles("C:\\DSS", "*.dss"); };
    ASSERT_EQ(listed(), (Names{"B.DSS", "b.dss", "KT05012.DSS", "kt05013.dss"}));

    put(dir / "new.dss");
    ::utimensat(AT_FDCWD, dir.c_str(), sameTick, 0);
    ASSERT_EQ(::setxattr((dir / "b.dss").c_str(), "user.voxbridge.attrib", "H", 1, 0), 0);
    std::filesystem::rename(dir / "KT05012.DSS", dir / "KT05014.DSS");
    std::filesystem::remove(dir / "kt05013.dss");
    std::filesystem::create_directories(dir / "kt05013.dss");
    EXPECT_EQ(listed(), (Names{"B.DSS", "KT05014.DSS", "new.dss"}));

    ASSERT_EQ(::removexattr((dir / "b.dss").c_str(), "user.voxbridge.attrib"), 0);
    std::filesystem::remove(dir / "new.dss");
    EXPECT_EQ(listed(), (Names{"B.DSS", "b.dss", "KT05014.DSS"}));
    EXPECT_EQ(*files.listFolders("C:\\dss"), (Names{"kt05013.dss", "Sub.dss"}));
}

// A folder polled again and again keeps its version only while its path still names the same
// folder: a folder that an exact spelling now names instead, another made in place of a folder on
// the way, or the folder made a link out of the drive ends the version, and the next listing
// shows what the path names now.
TEST_F(ListingTest, AListingVersionHoldsOnlyWhileItsPathNamesTheSameFolder) {
    put(c() / "Work" / "Sub" / "a.dss");
    const char* folder = "C:\\work\\sub";
    // A folder is indexed once it has been listed; then its listings carry a version.
    auto listedTwice = [&] {
        files.listFiles(folder, "*.dss");
        return *files.listFiles(folder, "*.dss");
    };
    ASSERT_EQ(listedTwice(), (Names{"a.dss"}));
    const auto first = files.listingVersion(folder, "*.dss");
    ASSERT_TRUE(first);
    EXPECT_EQ(files.listingVersion(folder, "*.dss"), first) << "nothing changed";

    put(c() / "work" / "sub" / "b.dss");  // the exact spelling wins; the old folder stays
    EXPECT_FALSE(files.listingVersion(folder, "*.dss"));
    EXPECT_EQ(listedTwice(), (Names{"b.dss"}));
    ASSERT_TRUE(files.listingVersion(folder, "*.dss"));

    std::filesystem::rename(c() / "work", c() / "old");
    put(c() / "work" / "sub" / "c.dss");
    EXPECT_FALSE(files.listingVersion(folder, "*.dss"));
    EXPECT_EQ(listedTwice(), (Names{"c.dss"}));

    std::filesystem::rename(c() / "work" / "sub", c() / "work" / "gone");
    std::filesystem::create_directories(tmp / "outside");
    put(tmp / "outside" / "d.dss");
    std::filesystem::create_directory_symlink(tmp / "outside", c() / "work" / "sub");
    EXPECT_FALSE(files.listingVersion(folder, "*.dss"));
    EXPECT_FALSE(files.listFiles(folder, "*.dss"));
}

}  // namespace
}  // namespace vb::fs::test
