// FTP passwords at rest: protected in the file, clear only to the program, never shown.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "platform/db/Describe.h"
#include "platform/db/Error.h"

namespace vb::db {
namespace {

using test::FakeBox;
using test::SettingsFile;

const std::string kClear = "s3cr3t-Pa55";

void savePassword(DataControl& ftp, const std::string& password) {
    ftp.edit();
    ftp.setField("FtpServerPassword", password);
    ftp.update();
}

TEST(Passwords, AreStoredProtectedAndReadClear) {
    SettingsFile f;
    {
        DataControl ftp(f.db());
        ftp.setRecordSource("FtpSettings");
        ftp.refresh();
        savePassword(ftp, kClear);
        EXPECT_EQ(ftp.text("FtpServerPassword"), kClear);
    }
    const std::string stored = f.value("SELECT FtpServerPassword FROM FtpSettings WHERE ID = 1");
    EXPECT_EQ(stored.rfind("vbx1:", 0), 0u) << stored;
    EXPECT_EQ(test::readFile(f.file()).find(kClear), std::string::npos);

    DataControl other(f.db());
    FakeBox box("FtpServerPassword");
    other.bind(box);
    other.setRecordSource("FtpSettings");
    other.refresh();
    EXPECT_EQ(other.text("FtpServerPassword"), kClear);
    EXPECT_EQ(box.text(), kClear);  // the editor's masked box holds the clear value
}

TEST(Passwords, ALegacyClearValueIsReadUnchangedAndProtectedAtItsNextSave) {
    SettingsFile f;
    f.sql("UPDATE FtpSettings SET FtpServerPassword = 'legacy-pw' WHERE ID = 2");
    DataControl ftp(f.db());
    FakeBox box("FtpServerPassword");
    ftp.bind(box);
    ftp.setRecordSource("FtpSettings");
    ftp.refresh();
    ftp.findFirst("FtpServerName = 'Ftp2'");
    EXPECT_EQ(ftp.text("FtpServerPassword"), "legacy-pw");
    EXPECT_EQ(box.text(), "legacy-pw");

    savePassword(ftp, box.text());  // the editor's save puts the box back
    EXPECT_EQ(f.value("SELECT substr(FtpServerPassword, 1, 5) FROM FtpSettings WHERE ID = 2"), "vbx1:");
    EXPECT_EQ(ftp.text("FtpServerPassword"), "legacy-pw");
}

TEST(Passwords, ATamperedValueIsAnErrorAndNeverTheMarkedText) {
    SettingsFile f;
    DataControl ftp(f.db());
    ftp.setRecordSource("FtpSettings");
    ftp.refresh();
    savePassword(ftp, kClear);
    std::string stored = f.value("SELECT FtpServerPassword FROM FtpSettings WHERE ID = 1");
    stored[stored.size() - 3] = stored[stored.size() - 3] == 'A' ? 'B' : 'A';
    f.sql("UPDATE FtpSettings SET FtpServerPassword = '" + stored + "' WHERE ID = 1");

    FakeBox box("FtpServerPassword");
    ftp.bind(box);
    ftp.refresh();
    EXPECT_THROW(ftp.text("FtpServerPassword"), Error);
    EXPECT_THROW(ftp.field("FtpServerPassword"), Error);
    EXPECT_TRUE(isNull(box.value()));
    EXPECT_EQ(ftp.text("FtpServerName"), "Ftp1");  // the rest of the row reads as before
}

TEST(Passwords, AnotherUsersKeyCannotReadThem) {
    SettingsFile f;
    {
        DataControl ftp(f.db());
        ftp.setRecordSource("FtpSettings");
        ftp.refresh();
        savePassword(ftp, kClear);
    }
    test::TempDir otherHome;
    sys::SecretBox otherKey(otherHome / "secret.key");
    auto db = Database::open(f.file(), &otherKey);
    DataControl ftp(*db);
    ftp.setRecordSource("FtpSettings");
    ftp.refresh();
    EXPECT_THROW(ftp.text("FtpServerPassword"), Error);

    auto keyless = Database::open(f.file(), nullptr);
    DataControl bare(*keyless);
    bare.setRecordSource("FtpSettings");
    bare.refresh();
    EXPECT_THROW(bare.text("FtpServerPassword"), Error);
    EXPECT_THROW(savePassword(bare, "new-pw"), Error);  // never stored clear
    EXPECT_EQ(f.value("SELECT count(*) FROM FtpSettings WHERE FtpServerPassword = 'new-pw'"), "0");
}

TEST(Passwords, NeverAppearInMessagesOrTheDescription) {
    SettingsFile f;
    DataControl ftp(f.db());
    ftp.setRecordSource("FtpSettings");
    ftp.refresh();
    const std::string tooLong = kClear + std::string(400, 'p');  // protected, it exceeds the field
    try {
        savePassword(ftp, tooLong);
        ADD_FAILURE() << "an over-long password was stored";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).find(kClear), std::string::npos) << e.what();
    }
    savePassword(ftp, kClear);
    f.sql("UPDATE FtpSettings SET FtpServerPassword = 'legacy-pw' WHERE ID = 3");

    const std::string report = describeDatabase(f.db());
    EXPECT_EQ(report.find(kClear), std::string::npos) << report;
    EXPECT_EQ(report.find("legacy-pw"), std::string::npos) << report;
    EXPECT_NE(report.find("********"), std::string::npos) << report;
    EXPECT_NE(report.find("Authors: 20 rows"), std::string::npos) << report;
    EXPECT_NE(report.find("RevisionInfo: 1 row"), std::string::npos) << report;
    EXPECT_NE(report.find("WordProcessorPath = \"Write.exe\""), std::string::npos) << report;
}

}  // namespace
}  // namespace vb::db
