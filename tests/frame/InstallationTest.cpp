#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/Installation.h"
#include "frame/ProgramState.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/SetUpSql.h"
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

// The About box points to License.rtf in the installation folder: a whole RTF document holding
// every paragraph of the source tree's LICENSE.
TEST(Installation, LaysOutTheLicenceAsAnRtfDocumentOfTheLicenseFile) {
    test::ProgramHarness h;
    auto rtf = h.files().readWholeFile(frame::LicenseFile);
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->rfind("{\\rtf1\\ansi", 0), 0u);
    int depth = 0;
    for (std::size_t i = 0; i < rtf->size(); ++i) {
        const char c = (*rtf)[i];
        if (c == '\\') {
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            // The document's group closes at its end.
            EXPECT_EQ(rtf->find_first_not_of("\r\n", i + 1), std::string::npos);
        }
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);

    std::ifstream in(test::sourceDir() / "LICENSE");
    std::vector<std::string> paragraphs(1);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) paragraphs.emplace_back();
        else paragraphs.back() += (paragraphs.back().empty() ? "" : " ") + line;
    }
    ASSERT_GE(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[1], "Copyright (c) 2026 The Voxbridge developers");
    for (const std::string& p : paragraphs)
        EXPECT_NE(rtf->find("\\pard\\sa200 " + p + "\\par"), std::string::npos) << p;
}

// A settings file linked in from outside drive c (which the drive map never follows) is the
// file itself: the program finds it, opens the file the link leads to, writes there, and keeps
// it to its owner. A link that leads to no file is refused naming it.
TEST(Installation, ASettingsFileLinkedFromElsewhereIsThatFile) {
    test::ProgramHarness h;
    const auto place = *h.files().hostPath(frame::folders::SettingsDatabase);
    const auto elsewhere = h.root() / "elsewhere" / "settings.db";
    std::filesystem::create_directories(elsewhere.parent_path());
    std::filesystem::rename(place, elsewhere);
    std::filesystem::create_symlink(elsewhere, place);
    std::filesystem::permissions(elsewhere, std::filesystem::perms::others_read, std::filesystem::perm_options::add);

    EXPECT_TRUE(frame::IsInstalled(h.files()));
    const auto host = frame::SettingsDatabaseHost(h.files());
    ASSERT_TRUE(host);
    EXPECT_EQ(*host, place);
    std::string error;
    EXPECT_TRUE(frame::InstallVoxbridge(h.files(), test::sourceDir() / "data", error)) << error;
    {
        auto database = db::Database::open(*host, nullptr);
        database->validate();
        const db::TableSpec& table = *db::findTable("GeneralSettings");
        const auto rows = database->readRows(table);
        ASSERT_EQ(rows.size(), 1u);
        database->writeRow(table, rows[0].rowid, {{table.fieldIndex("DeleteDays"), std::string("7")}});
    }
    EXPECT_TRUE(std::filesystem::is_symlink(place));
    EXPECT_EQ(db::queryFirstValue(elsewhere, "SELECT DeleteDays FROM GeneralSettings"), "7");
    EXPECT_EQ(std::filesystem::status(elsewhere).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    std::filesystem::remove(elsewhere);
    EXPECT_FALSE(frame::IsInstalled(h.files()));
    try {
        db::Database::open(*frame::SettingsDatabaseHost(h.files()), nullptr);
        ADD_FAILURE() << "a link to no file was opened";
    } catch (const db::Error& e) {
        EXPECT_EQ(std::string(e.what()), "The settings database " + place.string() + " was not found.");
    }
}

// A folder or a pipe where the settings file belongs counts as the installation's: the start
// names it ("is not a file") instead of building a database beside or over it.
TEST(Installation, SomethingElseInTheSettingsFilesPlaceIsNeverBuiltOver) {
    for (const bool pipe : {false, true}) {
        test::ProgramHarness h;
        const auto place = *h.files().hostPath(frame::folders::SettingsDatabase);
        std::filesystem::remove(place);
        if (pipe) ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0);
        else std::filesystem::create_directory(place);

        EXPECT_TRUE(frame::IsInstalled(h.files())) << pipe;
        std::string error;
        EXPECT_TRUE(frame::InstallVoxbridge(h.files(), test::sourceDir() / "data", error)) << error;
        EXPECT_EQ(std::filesystem::is_fifo(place), pipe);
        EXPECT_EQ(std::filesystem::is_directory(place), !pipe);
        ASSERT_TRUE(frame::SettingsDatabaseHost(h.files()));
        EXPECT_EQ(*frame::SettingsDatabaseHost(h.files()), place);
    }
}
