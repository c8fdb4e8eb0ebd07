// A settings file that is missing, is no database, or lacks a table, a field or a row is a
// clear db::Error, at the layout check and for any reader.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "platform/db/Error.h"

namespace vb::db {
namespace {

using test::SettingsFile;

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "<no error>";
}

struct BrokenCase {
    const char* name;
    const char* sql;
    const char* message;
};

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFile, FailsTheLayoutCheckNamingTheProblem) {
    SettingsFile f;
    f.sql(GetParam().sql);
    std::string message = errorOf([&] { f.db().validate(); });
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    EXPECT_NE(message.find(f.file().string()), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFile,
    ::testing::Values(
        BrokenCase{"NoRevisionTable", "DROP TABLE RevisionInfo", "table RevisionInfo is missing"},
        BrokenCase{"NoAuthorsTable", "DROP TABLE Authors", "table Authors is missing"},
        BrokenCase{"NoRecorderIdField", "ALTER TABLE Authors RENAME COLUMN RecorderID TO RecorderIdent",
                   "field Authors.RecorderID is missing"},
        BrokenCase{"YesNoAsText", "ALTER TABLE FtpSettings DROP COLUMN FtpSendPathExtension; "
                                  "ALTER TABLE FtpSettings ADD COLUMN FtpSendPathExtension TEXT",
                   "field FtpSettings.FtpSendPathExtension is not of type BOOLEAN"},
        BrokenCase{"NoSettingsRow", "DELETE FROM GeneralSettings", "table GeneralSettings holds no row"},
        BrokenCase{"NoRevisionRow", "DELETE FROM RevisionInfo", "table RevisionInfo holds no row"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrokenFile, ListsEveryProblemAtOnce) {
    SettingsFile f;
    f.sql("DROP TABLE RevisionInfo; ALTER TABLE GeneralSettings RENAME COLUMN BackupPath TO Backup");
    std::string message = errorOf([&] { f.db().validate(); });
    EXPECT_NE(message.find("table RevisionInfo is missing"), std::string::npos) << message;
    EXPECT_NE(message.find("field GeneralSettings.BackupPath is missing"), std::string::npos) << message;
}

TEST(BrokenFile, MissingOrForeignFileCannotBeOpened) {
    test::TempDir dir;
    EXPECT_NE(errorOf([&] { Database::open(dir / "absent.mdb", nullptr); }).find("was not found"), std::string::npos);
    EXPECT_NE(errorOf([&] { Database::open(dir.path(), nullptr); }).find("was not found"), std::string::npos);
    test::writeFile(dir / "text.mdb", std::string(4096, 'x'));
    EXPECT_NE(errorOf([&] { Database::open(dir / "text.mdb", nullptr); }).find("cannot be read"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.mdb"));  // opening never creates the file
}

TEST(BrokenFile, ReadersMeetAClearErrorNotACrash) {
    SettingsFile f;
    f.sql("DELETE FROM GeneralSettings; ALTER TABLE FtpSettings RENAME COLUMN FtpServerDir TO Dir; "
          "DROP TABLE RevisionInfo");
    DataControl settings(f.db());
    settings.setRecordSource("GeneralSettings");
    settings.refresh();
    EXPECT_TRUE(settings.eof());
    EXPECT_NE(errorOf([&] { settings.text("RecorderPath"); }).find("no current row"), std::string::npos);
    EXPECT_THROW(settings.edit(), Error);
    EXPECT_THROW(settings.moveNext(), Error);

    DataControl ftp(f.db());
    ftp.setRecordSource("FtpSettings");
    EXPECT_NE(errorOf([&] { ftp.refresh(); }).find("FtpServerDir"), std::string::npos);
    EXPECT_FALSE(ftp.isOpen());
    EXPECT_THROW(ftp.text("FtpServerName"), Error);

    DataControl revision(f.db());
    revision.setRecordSource("RevisionInfo");
    EXPECT_THROW(revision.refresh(), Error);
    EXPECT_THROW(revision.setRecordSource("Revisions"), Error);
    EXPECT_THROW(DataControl().refresh(), Error);
}

}  // namespace
}  // namespace vb::db
