// The free-space and write tests of a destination.
#include "transport/DestinationChecks.h"

#include "TransportTest.h"
#include "transport/TransportTexts.h"

namespace vb::transport::test {
namespace {

using DestinationChecks = TransportTest;

// Covers both sides of the limit: 1100 free bytes meet a need of 1100 and 1099 do not. An empty
// optional means the drive gave no answer; it fails even a need of 0, which 0 free bytes would
// meet.
TEST_F(DestinationChecks, FreeSpaceEqualToTheNeedIsEnough) {
    struct Case {
        std::optional<std::uint64_t> free;
        double required;
        bool enough;
    };
    for (const Case& c :
         {Case{1100, 1100, true}, Case{1099, 1100, false}, Case{0, 0, true}, Case{std::nullopt, 0, false}}) {
        FreeSpaceQuery query = [&](const std::string&) { return c.free; };
        EXPECT_EQ(CheckDriveFreeSpace(query, c.required, "D:"), c.enough)
            << (c.free ? std::to_string(*c.free) : "none") << " for " << c.required;
    }
}

TEST_F(DestinationChecks, TheDriveMapAnswersForMappedDrivesOnly) {
    h.mapDrive('f', fs::DriveType::Removable, /*present=*/false);
    // The query as the program uses it, over the drive map. The unmapped and the empty drive are
    // asked for 0 bytes, so their refusal comes from the missing answer and not from the size.
    const FreeSpaceQuery real = DriveFreeSpace(h.files());
    EXPECT_TRUE(CheckDriveFreeSpace(real, 1, "D:"));
    EXPECT_FALSE(CheckDriveFreeSpace(real, 1e18, "D:")) << "no drive holds an exabyte";
    EXPECT_FALSE(CheckDriveFreeSpace(real, 0, "Q:")) << "unmapped letter";
    EXPECT_FALSE(CheckDriveFreeSpace(real, 0, "F:")) << "removable drive without a medium";
}

TEST_F(DestinationChecks, AWritableFolderPassesAndKeepsNoTestFile) {
    folder("D:\\Out");
    // Set beforehand, so that the empty value after the test shows that a passing folder clears an
    // earlier failure.
    state().Transport.InaccessiblePath = "D:\\Earlier\\";
    // Longer than the line written, so leftover bytes would show if the file were overwritten
    // without being cut.
    h.put(frame::folders::PathTestFile, "stale and longer than the one line");
    TestDestinationPath(h.program(), "D:\\Out\\");
    EXPECT_EQ(state().Transport.InaccessiblePath, "");
    EXPECT_FALSE(exists("D:\\Out\\PathTest.txt"));
    EXPECT_EQ(read(frame::folders::PathTestFile), "\"This file was sent by the Voxbridge to verify this path.\"\r\n");
}

TEST_F(DestinationChecks, AMissingFolderOrAReadOnlyTestFileMakesTheFolderInaccessible) {
    TestDestinationPath(h.program(), "D:\\Missing\\");
    EXPECT_EQ(state().Transport.InaccessiblePath, "D:\\Missing\\");
    EXPECT_FALSE(h.files().folderExists("D:\\Missing")) << "never created";

    folder("D:\\Locked");
    h.put("D:\\Locked\\PathTest.txt", "the user's own");
    // The write test uses this same file name; the attribute makes its write fail, and the file
    // must then be neither replaced nor deleted.
    ASSERT_TRUE(h.files().setAttributes("D:\\Locked\\PathTest.txt", fs::Attr::ReadOnly));
    TestDestinationPath(h.program(), "D:\\Locked\\");
    EXPECT_EQ(state().Transport.InaccessiblePath, "D:\\Locked\\");
    EXPECT_EQ(read("D:\\Locked\\PathTest.txt"), "the user's own");

    TestDestinationPath(h.program(), "\\\\nowhere\\share\\");
    EXPECT_EQ(state().Transport.InaccessiblePath, "\\\\nowhere\\share\\") << "a share the drive map does not know";
}

}  // namespace
}  // namespace vb::transport::test
