#include <gtest/gtest.h>

#include "frame/Installation.h"
#include "frame/ProgramState.h"
#include "support/ProgramHarness.h"

using namespace vb;

TEST(Installation, LaysOutTheFolderWithDatabaseAndSkins) {
    test::ProgramHarness h;
    EXPECT_TRUE(frame::IsInstalled(h.files()));
    auto skins = h.files().listFiles(frame::folders::FasciaFolder);
    ASSERT_TRUE(skins);
    EXPECT_FALSE(skins->empty());
    EXPECT_EQ(h.query("SELECT count(*) FROM FtpSettings"), "5");
}

TEST(Installation, NeverReplacesAnExistingDatabase) {
    test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET DeleteDays = '7'");
    std::string error;
    ASSERT_TRUE(frame::InstallVoxbridge(h.files(), test::sourceDir() / "data", error)) << error;
    EXPECT_EQ(h.query("SELECT DeleteDays FROM GeneralSettings"), "7");
}
