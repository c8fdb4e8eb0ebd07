// Data controls: finding, walking, own row sets, explicit writes and transactions.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "platform/db/Criteria.h"
#include "platform/db/Error.h"

namespace vb::db {
namespace {

using test::SettingsFile;

// The record source only takes effect with the refresh, which reads the rows and leaves the
// control on the first one, so callers can read or edit a field straight away.
DataControl& openOn(DataControl& c, const char* table) {
    c.setRecordSource(table);
    c.refresh();
    return c;
}

TEST(FindFirst, FindsKeysHoldingQuotesAndIgnoresCase) {
    SettingsFile f;
    // Row 2 gets the name without its quote and comes before row 3, so a search that lost the
    // quote on the way would stop at 2.
    f.sql(
        "UPDATE Authors SET AuthorLastName = 'O''Brien', RecorderID = 'AB12' WHERE NumericSorter = 3;"
        "UPDATE Authors SET AuthorLastName = 'OBrien' WHERE NumericSorter = 2;"
        "UPDATE FtpSettings SET FtpServerName = 'Main' WHERE ID = 4");
    DataControl authors(f.db());
    openOn(authors, "Authors");

    authors.findFirst("AuthorLastName =  '" + quoteCriteriaValue("O'Brien") + "'");
    ASSERT_FALSE(authors.noMatch());
    EXPECT_EQ(authors.text("NumericSorter"), "3");

    // The control already stands on row 3, so it is moved away first; otherwise the next check of
    // NumericSorter could pass without the search having moved it.
    authors.moveFirst();
    authors.findFirst("RecorderID =  'ab12'");
    ASSERT_FALSE(authors.noMatch());
    EXPECT_EQ(authors.text("NumericSorter"), "3");

    DataControl ftp(f.db());
    openOn(ftp, "FtpSettings");
    ftp.findFirst("FtpServerName = 'MAIN'");
    ASSERT_FALSE(ftp.noMatch());
    EXPECT_EQ(ftp.text("ID"), "4");
}

TEST(FindFirst, FindsTheFirstMatchInRowOrder) {
    SettingsFile f;
    f.sql("UPDATE Authors SET RecorderID = 'DUP1' WHERE NumericSorter IN (5, 9)");
    DataControl authors(f.db());
    openOn(authors, "Authors");
    authors.moveNext();
    authors.moveNext();
    // The search starts two rows below the first and has to stop at the earlier of the two
    // matches, 5 and not 9.
    authors.findFirst("RecorderID =  'DUP1'");
    EXPECT_EQ(authors.text("NumericSorter"), "5");
}

TEST(FindFirst, InjectedQuotesFindNothingAndChangeNothing) {
    SettingsFile f;
    const std::string before = f.dump("Authors");
    DataControl authors(f.db());
    openOn(authors, "Authors");
    authors.moveNext();

    // With its quotes doubled the whole text is one value, which no row holds, so this is an
    // ordinary miss and not an error.
    authors.findFirst("RecorderID =  '" + quoteCriteriaValue("X' OR '1'='1") + "'");
    EXPECT_TRUE(authors.noMatch());
    EXPECT_EQ(authors.text("NumericSorter"), "2");  // a miss leaves the current row where it was
    // Without the doubling the value ends after X, and the leftover text makes the criteria
    // malformed.
    EXPECT_THROW(authors.findFirst("RecorderID =  'X' OR '1'='1'"), Error);
    EXPECT_EQ(f.dump("Authors"), before);

    authors.findFirst("RecorderID =  '" + quoteCriteriaValue("'; DELETE FROM Authors; --") + "'");
    EXPECT_TRUE(authors.noMatch());
    EXPECT_EQ(f.dump("Authors"), before);
}

TEST(FindFirst, UnknownFieldsAreErrors) {
    SettingsFile f;
    DataControl authors(f.db());
    openOn(authors, "Authors");
    EXPECT_THROW(authors.findFirst("RecorderName =  'AB12'"), Error);
    EXPECT_THROW(authors.findFirst("FtpServerName = 'Ftp1'"), Error);  // a field of another table
    EXPECT_THROW(authors.field("RecorderName"), Error);
    // setField throws outside an edit too, so the edit is opened first to make sure that the
    // errors below come from the field names. SQLite itself would accept rowid as a column name,
    // but it is not a field of the table.
    authors.edit();
    EXPECT_THROW(authors.setField("Recorder ID", std::string("AB12")), Error);
    EXPECT_THROW(authors.setField("rowid", std::int64_t{1}), Error);
}

TEST(Walking, TakesRowsInTheirTablesOrder) {
    SettingsFile f;
    // Six servers, stored out of ID order: the first five by ID are the slots.
    f.sql(
        "UPDATE FtpSettings SET ID = ID + 1; INSERT INTO FtpSettings (ID, FtpServerName) VALUES (1, 'First');"
        "UPDATE FtpSettings SET FtpServerName = 'Sixth' WHERE ID = 6");
    DataControl ftp(f.db());
    openOn(ftp, "FtpSettings");
    // Raising the old IDs by one frees 1 for the row inserted last, so storage order ends with
    // First while ID order begins with it.
    EXPECT_EQ(ftp.recordCount(), 6u);
    std::vector<std::string> slots;
    ftp.moveFirst();
    for (int i = 0; i < 5; ++i) {
        slots.push_back(ftp.text("FtpServerName"));
        ftp.moveNext();
    }
    EXPECT_EQ(slots, (std::vector<std::string>{"First", "Ftp1", "Ftp2", "Ftp3", "Ftp4"}));
    // Five reads with a move after each leave the control on the sixth row. One more move passes
    // the end, and from there both moving and reading throw.
    EXPECT_FALSE(ftp.eof());
    ftp.moveNext();
    EXPECT_TRUE(ftp.eof());
    EXPECT_THROW(ftp.moveNext(), Error);
    EXPECT_THROW(ftp.text("FtpServerName"), Error);
}

TEST(Walking, TwoSettingsRowsOnlyTheFirstIsReadAndWritten) {
    SettingsFile f;
    f.sql("INSERT INTO GeneralSettings (RecorderPath, BackupPath) VALUES ('q', 'second')");
    DataControl settings(f.db());
    openOn(settings, "GeneralSettings");
    EXPECT_EQ(settings.text("BackupPath"), "C:\\Norvane\\Voxbridge\\BackupDictations");
    settings.edit();
    settings.setField("RecorderPath", std::string("f"));
    settings.update();
    // The second row keeps its q; an update without a condition on the row would give "f,f".
    EXPECT_EQ(f.value("SELECT group_concat(RecorderPath) FROM GeneralSettings ORDER BY rowid"), "f,q");
}

TEST(OwnRowSets, AControlSeesAnothersWriteOnlyAfterItsRefresh) {
    SettingsFile f;
    DataControl a(f.db()), b(f.db());
    openOn(a, "GeneralSettings");
    openOn(b, "GeneralSettings");

    b.edit();
    b.setField("RecorderPath", std::string("g"));
    b.update();
    EXPECT_EQ(b.text("RecorderPath"), "g");
    // Each control holds the rows of its own last refresh, so A still shows the empty value
    // although the file has g.
    EXPECT_EQ(a.text("RecorderPath"), "");

    // A's explicit write of another field does not put back its stale RecorderPath.
    a.edit();
    a.setField("DeleteDays", std::string("7"));
    a.update();
    // Only the fields set during the edit are written. Storing A's whole row would put its empty
    // RecorderPath back and give "/7".
    EXPECT_EQ(f.value("SELECT RecorderPath || '/' || DeleteDays FROM GeneralSettings"), "g/7");

    a.refresh();
    EXPECT_EQ(a.text("RecorderPath"), "g");
}

// A refresh may keep the rows it read when nothing was written to the file since; whatever
// was written, by another connection too, or rolled back, it reads them again.
TEST(OwnRowSets, ARefreshSeesEveryWriteToTheFileWhoeverMadeIt) {
    SettingsFile f;
    DataControl a(f.db()), b(f.db());
    openOn(a, "GeneralSettings");
    a.refresh();
    EXPECT_EQ(a.text("RecorderPath"), "");
    // This write goes through a separate connection, so counting the writes made through the
    // controls' own Database would not be enough to notice it.
    f.sql("UPDATE GeneralSettings SET RecorderPath = 'x'");
    a.refresh();
    EXPECT_EQ(a.text("RecorderPath"), "x");

    openOn(b, "GeneralSettings");
    f.db().begin();
    b.edit();
    b.setField("RecorderPath", std::string("h"));
    b.update();
    // A shares the Database with B and so reads the uncommitted h. After the rollback its rows
    // hold a value that was never committed, and the next refresh must not keep them.
    a.refresh();
    EXPECT_EQ(a.text("RecorderPath"), "h");
    f.db().rollback();
    a.refresh();
    EXPECT_EQ(a.text("RecorderPath"), "x");
}

TEST(ExplicitWrites, NeedEditAndReadBackTheEditBuffer) {
    SettingsFile f;
    DataControl settings(f.db());
    openOn(settings, "GeneralSettings");
    EXPECT_THROW(settings.setField("RecorderPath", std::string("f")), Error);
    EXPECT_THROW(settings.update(), Error);
    settings.edit();
    settings.setField("recorderpath", std::string("f"));  // field names in any case
    // During an edit, text() reads the pending value. cancelUpdate() drops it, and the control
    // shows the stored row again, with nothing written to the file.
    EXPECT_EQ(settings.text("RecorderPath"), "f");
    settings.cancelUpdate();
    EXPECT_EQ(settings.text("RecorderPath"), "");
    EXPECT_EQ(f.value("SELECT RecorderPath FROM GeneralSettings"), "");
}

// The drive scan's write: RecorderPath and the five import folders in one transaction.
void scanWrite(DataControl& settings, const std::string& letter) {
    settings.edit();
    settings.setField("RecorderPath", letter);
    // With the letter f, the first pass sets OptImportPathA to f:\dssA and the last sets
    // OptImportPathE to f:\dssE.
    for (char c = 'A'; c <= 'E'; ++c) settings.setField(std::string("OptImportPath") + c, letter + ":\\dss" + c);
    settings.update();
}

TEST(Transactions, AFailedUpdateRolledBackLeavesTheRowAsItWas) {
    SettingsFile f;
    // The fields start out filled, so that a partly stored scan or a cleared field would show up
    // in the comparison with the dump.
    f.sql("UPDATE GeneralSettings SET RecorderPath = 'e', OptImportPathA = 'e:\\in', OptImportPathB = 'c:\\Import'");
    const std::string before = f.dump("GeneralSettings");
    DataControl settings(f.db());
    openOn(settings, "GeneralSettings");

    {
        // No commit is reached in this block, so the end of the scope rolls the transaction back.
        Transaction t(f.db());
        EXPECT_THROW(scanWrite(settings, "fg"), Error);  // too long for RecorderPath
    }
    EXPECT_FALSE(f.db().inTransaction());
    EXPECT_EQ(f.dump("GeneralSettings"), before);
    // The control must drop the failed edit as well: it shows the old values with no
    // cancelUpdate() or refresh() in between.
    EXPECT_EQ(settings.text("RecorderPath"), "e");
    EXPECT_EQ(settings.text("OptImportPathB"), "c:\\Import");

    Transaction t(f.db());
    scanWrite(settings, "f");
    t.commit();
    // The three values are joined without a separator: f, then f:\dssA, then f:\dssE.
    EXPECT_EQ(f.value("SELECT RecorderPath || OptImportPathA || OptImportPathE FROM GeneralSettings"),
              "ff:\\dssAf:\\dssE");
}

TEST(Transactions, RollbackAfterAStoredUpdatePutsTheControlsRowBack) {
    SettingsFile f;
    DataControl settings(f.db());
    openOn(settings, "GeneralSettings");
    f.db().begin();
    scanWrite(settings, "h");
    EXPECT_EQ(settings.text("RecorderPath"), "h");
    f.db().rollback();
    // This update had succeeded and the control already showed h. No refresh follows, so the
    // rollback itself has to restore the control's row along with the file.
    EXPECT_EQ(settings.text("RecorderPath"), "");
    EXPECT_EQ(settings.text("OptImportPathA"), "");
    EXPECT_EQ(f.value("SELECT RecorderPath FROM GeneralSettings"), "");
}

TEST(Transactions, OneAtATime) {
    SettingsFile f;
    f.db().begin();
    EXPECT_THROW(f.db().begin(), Error);
    f.db().commit();
    EXPECT_THROW(f.db().commit(), Error);
    // Unlike a second commit, a rollback with no open transaction does nothing and does not throw,
    // so cleanup code can call it without checking first.
    EXPECT_NO_THROW(f.db().rollback());
}

}  // namespace
}  // namespace vb::db
