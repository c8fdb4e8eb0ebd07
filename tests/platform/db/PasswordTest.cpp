// FTP passwords at rest: protected in the file, clear only to the program, never shown.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "platform/db/Describe.h"
#include "platform/db/Error.h"

namespace vb::db {
namespace {

using test::FakeBox;
using test::SettingsFile;

// Specific enough not to turn up by chance, because the tests search the raw file, an error
// message and a whole report for it.
const std::string kClear = "s3cr3t-Pa55";

// Writes to the control's current row, so the caller must have refreshed and, for a row other than
// the first, moved there. An Error from the save passes through to the caller, which two tests
// rely on.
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
    // Plain SQL gets the stored form, whereas text() on a DataControl gives the clear one.
    const std::string stored = f.value("SELECT FtpServerPassword FROM FtpSettings WHERE ID = 1");
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(stored.rfind("vbx1:", 0), 0u) << stored;
    // Searching the bytes of the file also covers space that no query would return.
    EXPECT_EQ(test::readFile(f.file()).find(kClear), std::string::npos);

    // A second control has to load the value from the database, so a copy kept by the first cannot
    // satisfy the checks.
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
    // Written by SQL, the value goes in without the vbx1: marker, as a clear value from before
    // protection would stand.
    f.sql("UPDATE FtpSettings SET FtpServerPassword = 'legacy-pw' WHERE ID = 2");
    DataControl ftp(f.db());
    FakeBox box("FtpServerPassword");
    ftp.bind(box);
    ftp.setRecordSource("FtpSettings");
    ftp.refresh();
    // After the refresh the first row is current. The save below and the queries on ID 2 depend on
    // this move.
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
    // An 'A' becomes 'B' and any other character becomes 'A', so the value is sure to differ while
    // its length and its vbx1: marker stay the same.
    stored[stored.size() - 3] = stored[stored.size() - 3] == 'A' ? 'B' : 'A';
    f.sql("UPDATE FtpSettings SET FtpServerPassword = '" + stored + "' WHERE ID = 1");

    FakeBox box("FtpServerPassword");
    ftp.bind(box);
    // Refreshing over the damaged value does not throw. The error comes when the field is read,
    // and the bound box is left Null instead of showing the stored text.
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
    // Declared before the database that is given its address, so it is destroyed after it.
    sys::SecretBox otherKey(otherHome / "secret.key");
    auto db = Database::open(f.file(), &otherKey);
    DataControl ftp(*db);
    ftp.setRecordSource("FtpSettings");
    ftp.refresh();
    EXPECT_THROW(ftp.text("FtpServerPassword"), Error);

    // Without a key the file still opens and its rows load; reading or saving a password is what
    // fails.
    auto keyless = Database::open(f.file(), nullptr);
    DataControl bare(*keyless);
    bare.setRecordSource("FtpSettings");
    bare.refresh();
    EXPECT_THROW(bare.text("FtpServerPassword"), Error);
    EXPECT_THROW(savePassword(bare, "new-pw"), Error);  // never stored clear
    // An exception alone would not show that nothing was written, so the table is searched for the
    // clear text too.
    EXPECT_EQ(f.value("SELECT count(*) FROM FtpSettings WHERE FtpServerPassword = 'new-pw'"), "0");
}

// Every row's password as stored, row by row.
std::string storedPasswords(const SettingsFile& f) {
    // The inner query puts the rows in ID order before they are joined, so two results can be
    // compared as one string.
    return f.value(
        "SELECT group_concat(FtpServerPassword, '|') FROM (SELECT FtpServerPassword FROM FtpSettings "
        "ORDER BY ID)");
}

TEST(Passwords, ClearValuesInEveryRowAreProtectedOnceAndReadBackClear) {
    SettingsFile f;
    {
        DataControl ftp(f.db());
        ftp.setRecordSource("FtpSettings");
        ftp.refresh();
        savePassword(ftp, kClear);  // row 1, protected already
    }
    // Kept to show that a value already protected is left byte for byte as it was.
    const std::string row1 = f.value("SELECT FtpServerPassword FROM FtpSettings WHERE ID = 1");
    f.sql(
        "UPDATE FtpSettings SET FtpServerPassword = 'pw-two' WHERE ID = 2;"
        "UPDATE FtpSettings SET FtpServerPassword = 'pw three' WHERE ID = 3;"
        "UPDATE FtpSettings SET FtpServerPassword = 'O''Brien' WHERE ID = 5");

    // Rows 2, 3 and 5 are converted. Row 1 is protected already and row 4 is empty, so neither
    // counts.
    EXPECT_EQ(f.db().protectClearSecrets(), 3);
    EXPECT_EQ(f.value("SELECT FtpServerPassword FROM FtpSettings WHERE ID = 1"), row1);
    EXPECT_EQ(f.value("SELECT count(*) FROM FtpSettings WHERE FtpServerPassword LIKE 'vbx1:%'"), "4");
    EXPECT_EQ(f.value("SELECT FtpServerPassword FROM FtpSettings WHERE ID = 4"), "");
    // The clear text must also be gone from the space that the rewritten values used to occupy.
    for (const char* clear : {"pw-two", "pw three", "Brien"})
        EXPECT_EQ(test::readFile(f.file()).find(clear), std::string::npos) << clear;

    DataControl ftp(f.db());
    ftp.setRecordSource("FtpSettings");
    ftp.refresh();
    std::vector<std::string> read;
    for (; !ftp.eof(); ftp.moveNext()) read.push_back(ftp.text("FtpServerPassword"));
    EXPECT_EQ(read, (std::vector<std::string>{kClear, "pw-two", "pw three", "", "O'Brien"}));

    const std::string once = storedPasswords(f);
    // A second run finds nothing to do. Protecting a marked value again would change the stored
    // text and make it read back as the marker form.
    EXPECT_EQ(f.db().protectClearSecrets(), 0);
    EXPECT_EQ(storedPasswords(f), once);
}

TEST(Passwords, AValueThatCannotBeProtectedStaysAsItIsAndTheOthersGoOn) {
    SettingsFile f;
    test::TempDir otherHome;
    sys::SecretBox otherKey(otherHome / "secret.key");
    // Protected under a different key, so this database cannot read it, yet it must not be taken
    // for a clear value and wrapped again.
    const std::string foreign = otherKey.protect("theirs");
    // The field is 512 wide, so 400 characters fit, but the protected form is longer than the
    // field takes.
    const std::string tooLong(400, 'p');  // fits clear, not once protected
    f.sql("UPDATE FtpSettings SET FtpServerPassword = '" + foreign +
          "' WHERE ID = 2;"
          "UPDATE FtpSettings SET FtpServerPassword = '" +
          tooLong +
          "' WHERE ID = 3;"
          "UPDATE FtpSettings SET FtpServerPassword = 'short' WHERE ID = 4");

    auto keyless = Database::open(f.file(), nullptr);
    // With no key the call fails outright, and the value that could have been protected remains
    // clear.
    EXPECT_THROW(keyless->protectClearSecrets(), Error);
    EXPECT_EQ(f.value("SELECT FtpServerPassword FROM FtpSettings WHERE ID = 4"), "short");

    // Only row 4 is converted: row 2 is protected under the other key and row 3 would outgrow its
    // field. Neither stops the run.
    EXPECT_EQ(f.db().protectClearSecrets(), 1);
    EXPECT_EQ(f.value("SELECT FtpServerPassword FROM FtpSettings WHERE ID = 2"), foreign);
    EXPECT_EQ(f.value("SELECT FtpServerPassword FROM FtpSettings WHERE ID = 3"), tooLong);
    EXPECT_EQ(f.value("SELECT substr(FtpServerPassword, 1, 5) FROM FtpSettings WHERE ID = 4"), "vbx1:");
    // A transaction left open after the skipped row would take in whatever is written next.
    EXPECT_FALSE(f.db().inTransaction());
}

TEST(Passwords, NeverAppearInMessagesOrTheDescription) {
    SettingsFile f;
    DataControl ftp(f.db());
    ftp.setRecordSource("FtpSettings");
    ftp.refresh();
    // The password starts with kClear, so a message quoting just its beginning would be caught as
    // well.
    const std::string tooLong = kClear + std::string(400, 'p');  // protected, it exceeds the field
    // A try block instead of EXPECT_THROW, because the text of the error has to be examined.
    try {
        savePassword(ftp, tooLong);
        ADD_FAILURE() << "an over-long password was stored";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).find(kClear), std::string::npos) << e.what();
    }
    savePassword(ftp, kClear);
    // The report now meets both a protected password and a clear one, and must hide each.
    f.sql("UPDATE FtpSettings SET FtpServerPassword = 'legacy-pw' WHERE ID = 3");

    const std::string report = describeDatabase(f.db());
    EXPECT_EQ(report.find(kClear), std::string::npos) << report;
    EXPECT_EQ(report.find("legacy-pw"), std::string::npos) << report;
    // The stars show that passwords are masked, and the lines after this that the report has real
    // content; an empty report would pass the searches above.
    EXPECT_NE(report.find("********"), std::string::npos) << report;
    EXPECT_NE(report.find("Authors: 20 rows"), std::string::npos) << report;
    EXPECT_NE(report.find("RevisionInfo: 1 row"), std::string::npos) << report;
    EXPECT_NE(report.find("WordProcessorPath = \"Write.exe\""), std::string::npos) << report;
}

}  // namespace
}  // namespace vb::db
