#include <sys/xattr.h>

#include "FsTestDrives.h"

namespace vb::fs::test {
namespace {

using Names = std::vector<std::string>;

class ListingTest : public FsTest {
protected:
    ListingTest() {
        for (const char* n : {"KT05012.DSS", "kt05013.dss", "b.dss", "B.DSS", "README", "a.wav", "x.dssx", ".hidden.dss",
                              "back\\slash.dss", "ctl\x01.dss", "colon:x.dss", "star*.dss", "q?.dss"})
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
    EXPECT_EQ(*files.listFiles("C:\\dss", "*.dss", Attr::Hidden), (Names{".hidden.dss", "B.DSS", "b.dss", "KT05012.DSS"}));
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

}  // namespace
}  // namespace vb::fs::test
