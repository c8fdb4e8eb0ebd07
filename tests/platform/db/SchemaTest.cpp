// The database that data/*.sql builds: its layout, its rows, and the widths and kinds it enforces.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"

namespace vb::db {
namespace {

using test::SettingsFile;

TEST(NewDatabase, PassesTheLayoutCheckAndHoldsTheSpecifiedFields) {
    SettingsFile f;
    EXPECT_NO_THROW(f.db().validate());
    // The literal 43 pins both the program's own table and the one in the file. For
    // GeneralSettings the two are only compared with each other, so a field added to one side
    // alone fails.
    EXPECT_EQ(findTable("Authors")->fields.size(), 43u);
    EXPECT_EQ(f.value("SELECT count(*) FROM pragma_table_info('Authors')"), "43");
    EXPECT_EQ(f.value("SELECT count(*) FROM pragma_table_info('GeneralSettings')"),
              std::to_string(findTable("GeneralSettings")->fields.size()));
}

TEST(NewDatabase, HoldsTheDefaultRows) {
    SettingsFile f;
    DataControl settings(f.db());
    settings.setRecordSource("GeneralSettings");
    settings.refresh();
    EXPECT_EQ(settings.recordCount(), 1u);
    EXPECT_EQ(settings.text("RecorderPath"), "");
    EXPECT_EQ(settings.text("BackupPath"), "C:\\Norvane\\Voxbridge\\BackupDictations");
    EXPECT_EQ(settings.text("WordProcessorPath"), "Write.exe");
    EXPECT_EQ(settings.text("TitleBarWidth"), "1041" + std::string(26, ' ') + "Norvane");
    EXPECT_EQ(settings.text("PlaySnipetDuration"), "3");
    EXPECT_EQ(settings.text("CustomDisplay"), "Voxbridge ...the professional choice!");
    EXPECT_TRUE(settings.flag("OptMemCloneOlympusToo"));
    EXPECT_TRUE(settings.flag("ProcessAsap"));
    EXPECT_FALSE(settings.flag("AutoFtpUpload"));

    DataControl authors(f.db());
    authors.setRecordSource("Authors");
    authors.refresh();
    EXPECT_EQ(authors.recordCount(), 20u);
    // Matching n against NumericSorter checks the order of the rows as well as their number. The
    // eof() assertion ends the test at a missing row, before anything is read from it.
    for (std::int64_t n = 1; n <= 20; ++n, authors.moveNext()) {
        ASSERT_FALSE(authors.eof());
        // std::get throws if the value is not a 64-bit integer, so the kind is checked along with
        // the number.
        EXPECT_EQ(std::get<std::int64_t>(authors.field("NumericSorter")), n);
        EXPECT_EQ(authors.text("RecorderID"), "");
        EXPECT_EQ(authors.text("Department"), "1");
        EXPECT_EQ(authors.text("DefaultExportPath"), "c:\\Quentara\\Typistry\\Files\\InQueue");
        EXPECT_EQ(authors.text("OptionalExportPathName3"), "OptPath3");
        EXPECT_FALSE(authors.flag("PathEPriority"));
    }
    EXPECT_TRUE(authors.eof());

    DataControl ftp(f.db());
    ftp.setRecordSource("FtpSettings");
    ftp.refresh();
    EXPECT_EQ(ftp.recordCount(), 5u);
    for (int n = 1; n <= 5; ++n, ftp.moveNext()) {
        EXPECT_EQ(ftp.text("FtpServerName"), "Ftp" + std::to_string(n));
        EXPECT_TRUE(ftp.flag("FtpPassiveModeCheck"));
    }

    DataControl revision(f.db());
    revision.setRecordSource("RevisionInfo");
    revision.refresh();
    EXPECT_EQ(revision.text("Revision"), "R1");
}

TEST(NewDatabase, IsNeverBuiltOverAnExistingFile) {
    SettingsFile f;
    // Differs from the default, which is empty, so a rebuilt file would show. One letter is all
    // that RecorderPath can hold.
    f.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
    EXPECT_THROW(createDatabaseFromSql(f.file(), test::sourceDir() / "data"), Error);
    EXPECT_EQ(f.value("SELECT RecorderPath FROM GeneralSettings"), "f");
    // The refused call must not leave a file with .new- in its name beside the database either.
    for (const auto& entry : std::filesystem::directory_iterator(f.folder()))
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
}

// The file holds the protected passwords: only its owner may read it or its journal.
TEST(NewDatabase, IsOwnerOnlyFromItsCreationAndSoIsItsJournal) {
    // Held for the whole test, so that the 0600 found below comes from the code that creates the
    // files and not from the process's creation mask.
    test::NoCreationMask unmasked;
    test::TempDir dir;
    const auto file = dir / "Norvane_Voxbridge.mdb";
    createDatabaseFromSql(file, test::sourceDir() / "data");
    EXPECT_EQ(test::modeOf(file), 0600u);

    auto db = Database::open(file, nullptr);
    DataControl settings(*db);
    settings.setRecordSource("GeneralSettings");
    settings.refresh();
    // SQLite keeps its rollback journal while a write is uncommitted. The open transaction holds
    // it on disk after update() so that its mode can be read.
    Transaction transaction(*db);
    settings.edit();
    settings.setField("DeleteDays", std::string("7"));
    settings.update();
    ASSERT_TRUE(std::filesystem::exists(dir / "Norvane_Voxbridge.mdb-journal"));
    EXPECT_EQ(test::modeOf(dir / "Norvane_Voxbridge.mdb-journal"), 0600u);
}

TEST(OpenDatabase, TakesTheRightsOfGroupAndOthersOffTheFileAndItsJournal) {
    test::TempDir dir;
    const auto file = dir / "Norvane_Voxbridge.mdb";
    createDatabaseFromSql(file, test::sourceDir() / "data");
    // An empty journal gives SQLite nothing to roll back, so it can still be there after the open
    // for its mode to be checked.
    test::writeFile(dir / "Norvane_Voxbridge.mdb-journal", "");
    // 0664 lets the group read and write and others read; 0644 on the journal lets both read.
    // Opening must reduce each to 0600, keeping the owner's own rights.
    std::filesystem::permissions(file, std::filesystem::perms(0664));
    std::filesystem::permissions(dir / "Norvane_Voxbridge.mdb-journal", std::filesystem::perms(0644));
    auto db = Database::open(file, nullptr);
    EXPECT_EQ(test::modeOf(file), 0600u);
    ASSERT_TRUE(std::filesystem::exists(dir / "Norvane_Voxbridge.mdb-journal"));
    EXPECT_EQ(test::modeOf(dir / "Norvane_Voxbridge.mdb-journal"), 0600u);
}

TEST(NewDatabase, FailedBuildLeavesNoFile) {
    test::TempDir dir;
    // The unclosed bracket is a syntax error, so the build fails while running the schema.
    test::writeFile(dir / "data" / "schema.sql", "CREATE TABLE Broken (");
    test::writeFile(dir / "data" / "defaults.sql", "");
    EXPECT_THROW(createDatabaseFromSql(dir / "settings.mdb", dir / "data"), Error);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.mdb"));
    // Counting the entries of the folder catches a leftover under any name, not just settings.mdb.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // only data/
}

// One field and the number of characters it takes. Each value listed for the suite runs both
// FieldWidth tests once.
struct WidthCase {
    const char* table;
    const char* field;
    std::size_t width;
};

class FieldWidth : public ::testing::TestWithParam<WidthCase> {};

// A value of the full width is stored; one character more fails the update and stores nothing.
TEST_P(FieldWidth, IsEnforcedOnUpdate) {
    const auto& c = GetParam();
    SettingsFile f;
    DataControl data(f.db());
    data.setRecordSource(c.table);
    data.refresh();
    // The whole table is compared, so a change to another row or field would show too.
    const std::string before = f.dump(c.table);

    data.edit();
    // setField() accepts the long value; the width is checked when update() runs.
    data.setField(c.field, std::string(c.width + 1, 'x'));
    EXPECT_THROW(data.update(), Error);
    EXPECT_EQ(f.dump(c.table), before);
    // A failed update also ends the edit, which is why edit() is called again before the next
    // value.
    EXPECT_FALSE(data.editing());

    data.edit();
    data.setField(c.field, std::string(c.width, 'x'));
    EXPECT_NO_THROW(data.update());
    // The edited row is the first, and ordering by rowid makes it the one whose value is returned.
    EXPECT_EQ(f.value(std::string("SELECT ") + c.field + " FROM " + c.table + " ORDER BY rowid"),
              std::string(c.width, 'x'));
}

// The widths are the program's own: a file whose check of a field was widened or taken out
// still holds no longer value there. A longer one is not written, and one put there by hand is
// refused as any value past its width.
TEST_P(FieldWidth, IsTheProgramsOwnWhateverTheFileSays) {
    const auto& c = GetParam();
    const std::string field = c.field, table = c.table;
    const std::string check = "CHECK (length(" + field + ") <= " + std::to_string(c.width) + ")";
    const std::string longer(c.width + 1, 'x');
    // The first round finds the bare check and raises its limit, for RecorderID from 4 to 5000.
    // The second finds the check with its constraint name and replaces both with nothing.
    for (const std::string& from : {check, "CONSTRAINT " + field + " " + check}) {
        const std::string to = from == check ? "CHECK (length(" + field + ") <= 5000)" : "";
        // Each round starts from a new database, because the one before has an altered schema.
        SettingsFile f;
        // writable_schema lets SQL edit the stored CREATE TABLE text, which SQLite otherwise
        // refuses.
        f.sql("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, '" + from + "', '" + to +
              "') WHERE name = '" + table + "'");
        // replace() changes nothing and reports nothing when the text is not found. Without this
        // assertion the file's own check could still be the one refusing the value, and the test
        // would prove nothing.
        ASSERT_EQ(f.value("SELECT instr(sql, '" + check + "') FROM sqlite_master WHERE name = '" + table + "'"), "0");
        DataControl data(f.db());
        data.setRecordSource(table);
        data.refresh();
        const std::string before = f.dump(table);
        data.edit();
        data.setField(field, longer);
        EXPECT_THROW(data.update(), Error) << from;
        EXPECT_EQ(f.dump(table), before);

        // With the file's check gone, plain SQL can store the long value without going through
        // DataControl. It is then for validate() to find it and name table and field.
        f.sql("UPDATE " + table + " SET " + field + " = '" + longer + "' WHERE rowid = (SELECT min(rowid) FROM " +
              table + ")");
        try {
            f.db().validate();
            ADD_FAILURE() << "a value past the width passed, the file's check " << (to.empty() ? "removed" : to);
        } catch (const Error& e) {
            EXPECT_NE(
                std::string(e.what()).find("field " + table + "." + field + " holds a value longer than its width"),
                std::string::npos)
                << e.what();
        }
    }
}

// Every text field has the width data/schema.sql gives it, the one a new file checks.
TEST(FieldWidth, EveryTextFieldHasTheWidthOfTheSchema) {
    SettingsFile f;
    for (const TableSpec& table : schemaTables())
        for (const FieldSpec& field : table.fields) {
            if (field.kind != FieldKind::Text) {
                EXPECT_FALSE(field.width) << field.name;
                continue;
            }
            // The width is dereferenced below, so a text field without one must end the test here.
            ASSERT_TRUE(field.width) << table.name << "." << field.name;
            // The closing bracket is part of the search, so a width of 1 cannot match a check for
            // 14.
            const std::string check = "length(" + field.name + ") <= " + std::to_string(*field.width) + ")";
            // instr() gives the position of the match, or 0 if there is none.
            EXPECT_NE(
                f.value("SELECT instr(sql, '" + check + "') FROM sqlite_master WHERE name = '" + table.name + "'"), "0")
                << check;
        }
    // The lookup ignores the case of table and field names, and a field it does not know has no
    // width.
    EXPECT_EQ(textWidth("authors", "defaultexportpath"), 260u);
    EXPECT_EQ(textWidth("FtpSettings", "FtpServerPassword"), 512u);
    EXPECT_FALSE(textWidth("Authors", "NoSuchField"));
}

// The widths run from 1 to 260 over three tables, so the shortest fields are tried along with a
// long path.
INSTANTIATE_TEST_SUITE_P(
    Widths, FieldWidth,
    ::testing::Values(WidthCase{"GeneralSettings", "RecorderPath", 1}, WidthCase{"GeneralSettings", "DeleteDays", 3},
                      WidthCase{"GeneralSettings", "OptImportPathC", 260},
                      WidthCase{"GeneralSettings", "ConversionStatusPath4", 3}, WidthCase{"Authors", "RecorderID", 4},
                      WidthCase{"Authors", "AuthorLastName", 14}, WidthCase{"Authors", "PathEExcAsg", 2},
                      WidthCase{"FtpSettings", "FtpServerName", 14}));

// What each text field may hold: a NUL nowhere, a control character only in the free-text fields
// (an FTP server's address, account and folder, the fields no part of the program acts on). A
// value refused so fails the start naming its field, and a write of it stores nothing.
struct CharacterCase {
    const char* table;
    const char* field;
    // A std::string and not a const char* like the others, since some values contain a NUL, at
    // which a C string would end.
    std::string value;
    const char* refused;  // empty: the value is taken
};

class FieldCharacters : public ::testing::TestWithParam<CharacterCase> {};

// The value as SQL that makes exactly its bytes.
std::string sqlText(const std::string& value) {
    // Each byte becomes two hex digits, high half first: "in" followed by a NUL gives
    // CAST(X'696E00' AS TEXT). The bytes are taken as unsigned because a negative char, from 0x80
    // up, would index outside the table. Hex also needs no quoting and keeps the NUL out of the
    // statement's text.
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : value) hex += {Hex[c >> 4], Hex[c & 15]};
    return "CAST(X'" + hex + "' AS TEXT)";
}

TEST_P(FieldCharacters, AreHeldToWhatTheFieldMayHoldAtStartAndOnWrite) {
    const auto& c = GetParam();
    const std::string table = c.table, field = c.field, refused = c.refused;
    {
        SettingsFile f;
        // Plain SQL puts the value in the first row, past the checks made by DataControl, so that
        // validate() is what meets it.
        f.sql("UPDATE " + table + " SET " + field + " = " + sqlText(c.value) +
              " WHERE rowid = (SELECT min(rowid) FROM " + table + ")");
        try {
            f.db().validate();
            // Reached when validate() accepts the value, which is right only for a case that names
            // no refusal.
            EXPECT_EQ(refused, "") << "taken";
        } catch (const Error& e) {
            // The message is compared whole, so it must name the file, the table, the field and
            // the reason exactly.
            EXPECT_EQ(std::string(e.what()), "The settings database " + f.file().string() + " cannot be used: field " +
                                                 table + "." + field + " holds " + refused + ".");
        }
    }
    // A second database for the write, as the first already holds the value under test.
    SettingsFile f;
    DataControl data(f.db());
    data.setRecordSource(table);
    data.refresh();
    const std::string before = f.dump(table);
    data.edit();
    data.setField(field, c.value);
    if (refused.empty()) {
        EXPECT_NO_THROW(data.update());
        // Comparing hex forms shows that the accepted value was stored byte for byte.
        EXPECT_EQ(
            f.value("SELECT hex(" + field + ") = hex(" + sqlText(c.value) + ") FROM " + table + " ORDER BY rowid"),
            "1");
    } else {
        EXPECT_THROW(data.update(), Error);
        EXPECT_EQ(f.dump(table), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldCharacters,
    ::testing::Values(
        CharacterCase{"Authors", "DefaultExportPath", std::string("C:\\Typing\0x", 11), "a NUL character"},
        CharacterCase{"GeneralSettings", "BackupPath", std::string("C:\\Backup\0", 10), "a NUL character"},
        CharacterCase{"FtpSettings", "FtpServerDir", std::string("in\0", 3), "a NUL character"},
        CharacterCase{"Authors", "AuthorLastName", "Ke\tnt", "a control character"},
        CharacterCase{"Authors", "RecorderID", "KT\n5", "a control character"},
        CharacterCase{"GeneralSettings", "OptImportPathE", "\\\\office\\in\x7f", "a control character"},
        // C1 control characters (UTF-8 0xC2 0x80 to 0x9F) first, inside and last; U+0080 to
        // U+009F only, never a letter whose UTF-8 holds the same bytes after another lead byte.
        CharacterCase{"Authors", "Worktype", "\u0085D", "a control character"},
        CharacterCase{"Authors", "DefaultConversionStatus", "w\u009Fa", "a control character"},
        CharacterCase{"GeneralSettings", "OptImportPathE", "D:\\In\u0080", "a control character"},
        CharacterCase{"Authors", "AuthorLastName", "\u00A0K\u00C5\u2026\u00BF", ""},
        CharacterCase{"Authors", "DefaultExportPath", "C:\\Schreibb\xc3\xbcro\\Eingang", ""},
        CharacterCase{"FtpSettings", "FtpServerDir", "in\tbox", ""},
        CharacterCase{"GeneralSettings", "TitleBarWidth", "1041\tNorvane", ""}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(FieldKinds, WidthCountsCharactersNotBytes) {
    SettingsFile f;
    DataControl authors(f.db());
    authors.setRecordSource("Authors");
    authors.refresh();
    authors.edit();
    // Exactly the 14 characters that AuthorLastName takes, most of them two bytes long in UTF-8,
    // so a limit counted in bytes would refuse it.
    authors.setField("AuthorLastName", std::string("Müllerßöäüéèàç"));  // 14 characters, 22 bytes
    EXPECT_NO_THROW(authors.update());
}

TEST(FieldKinds, YesNoTakesOnlyBooleans) {
    SettingsFile f;
    DataControl settings(f.db());
    settings.setRecordSource("GeneralSettings");
    settings.refresh();
    // Text is refused even when it spells a truth value, and so are a number such as 2 and a Value
    // without content.
    for (Value bad : {Value{std::string("True")}, Value{std::string("1")}, Value{std::int64_t{2}}, Value{}}) {
        // Every failed update ends the edit, so each value needs its own.
        settings.edit();
        settings.setField("AutoFtpUpload", bad);
        EXPECT_THROW(settings.update(), Error) << asText(bad);
    }
    EXPECT_EQ(f.value("SELECT AutoFtpUpload FROM GeneralSettings"), "0");

    settings.edit();
    // Taken as true and stored as 1, so the file holds one form of true whichever number was set.
    settings.setField("AutoFtpUpload", std::int64_t{-1});  // the old engine's True
    settings.update();
    EXPECT_EQ(f.value("SELECT AutoFtpUpload FROM GeneralSettings"), "1");
    EXPECT_TRUE(settings.flag("AutoFtpUpload"));
}

TEST(FieldKinds, NumberAsTextStaysText) {
    SettingsFile f;
    DataControl settings(f.db());
    settings.setRecordSource("GeneralSettings");
    settings.refresh();
    settings.edit();
    // The leading zeros would be lost if the value were turned into a number anywhere on its way
    // to the file.
    settings.setField("DeleteDays", std::string("007"));
    // An integer given to a text field is stored as its digits.
    settings.setField("RecorderClearDelay", std::int64_t{9});
    settings.update();
    // The type and the value are joined into one string, so "text007" confirms both at once.
    EXPECT_EQ(f.value("SELECT typeof(DeleteDays) || DeleteDays FROM GeneralSettings"), "text007");
    EXPECT_EQ(f.value("SELECT typeof(RecorderClearDelay) || RecorderClearDelay FROM GeneralSettings"), "text9");
    // Reading the rows again makes the next check see what was stored and not what was set.
    settings.refresh();
    // Comparing as Value checks the kind too: an integer 7 would not be equal.
    EXPECT_EQ(settings.field("DeleteDays"), Value{std::string("007")});
}

}  // namespace
}  // namespace vb::db
