// Bound boxes: filled in their form's order on every move, find and refresh; only the fields
// edited through them are written, before the control leaves the row.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DbTestSupport.h"
#include "platform/db/Error.h"

namespace vb::db {
namespace {

using test::FakeBox;
using test::SettingsFile;

TEST(Bindings, FillInRegistrationOrderAndAFillIsNoEditButWhatARuleLeavesIs) {
    SettingsFile f;
    f.sql("UPDATE Authors SET RecorderID = 'AB12', AuthorLastName = 'Smith' WHERE NumericSorter = 1");
    std::vector<std::string> log;
    FakeBox name("AuthorLastName", &log), id("RecorderID", &log), system("SystemID", &log);
    // The system box's change rule rewrites it, as the Toolbox turns "0" into 1000 + number.
    system.onFill = [&](const Value& v) {
        if (asText(v) == "0") system.set(std::string("1001"));
    };
    // A rule that writes a box back to what the row holds changes nothing.
    name.onFill = [&](const Value& v) {
        name.set(std::string("Other"));
        name.set(v);
    };
    DataControl authors(f.db());
    authors.bind(name);
    authors.bind(id);
    authors.bind(system);
    authors.setRecordSource("Authors");
    authors.refresh();

    EXPECT_EQ(log, (std::vector<std::string>{"AuthorLastName=Smith", "RecorderID=AB12", "SystemID=0"}));
    EXPECT_EQ(system.text(), "1001");
    EXPECT_TRUE(system.editedSinceFill());
    EXPECT_FALSE(name.editedSinceFill());
    EXPECT_FALSE(id.editedSinceFill());
    const std::string before = f.dump("Authors");
    authors.moveNext();
    // The box shows 1001, and the row holds what the box shows; nothing else was written.
    EXPECT_EQ(f.value("SELECT SystemID FROM Authors WHERE NumericSorter = 1"), "1001");
    EXPECT_EQ(f.value("SELECT AuthorLastName || RecorderID FROM Authors WHERE NumericSorter = 1"), "SmithAB12");
    authors.close();
    f.sql("UPDATE Authors SET SystemID = '0' WHERE NumericSorter <= 2");  // row 2 was shown too
    EXPECT_EQ(f.dump("Authors"), before);
}

TEST(Bindings, OnTheProgramWideSettingsRowARuleRunByTheFillIsStoredOnlyWhereItChangesTheRow) {
    // The fill alone is no change, so one window's refresh never writes the row back; what a
    // change rule makes of the shown value is stored, as on every other row.
    struct Case {
        const char* ruleWrites;
        bool pending;
        const char* stored;
    };
    for (const Case c : {Case{"5", false, "5"}, Case{"1", true, "1"}}) {
        SCOPED_TRACE(c.ruleWrites);
        SettingsFile f;
        FakeBox delay("RecorderClearDelay");
        delay.onFill = [&](const Value&) { delay.set(std::string(c.ruleWrites)); };
        DataControl settings(f.db());
        settings.bind(delay);
        settings.setRecordSource("GeneralSettings");
        settings.refresh();
        EXPECT_EQ(settings.pendingEdits(), c.pending);
        settings.close();
        EXPECT_EQ(f.value("SELECT RecorderClearDelay FROM GeneralSettings"), c.stored);
    }
}

TEST(Bindings, MovingWritesTheOldRowsEditBeforeFillingFromTheNewRow) {
    SettingsFile f;
    FakeBox name("AuthorLastName"), priority("PathAPriority");
    std::string storedAtFill;
    name.onFill = [&](const Value&) {
        storedAtFill = f.value("SELECT AuthorLastName FROM Authors WHERE NumericSorter = 1");
    };
    DataControl authors(f.db());
    authors.bind(name);
    authors.bind(priority);
    authors.setRecordSource("Authors");
    authors.refresh();

    name.set(std::string("Jones"));
    priority.set(true);  // a check box gives a Boolean
    EXPECT_TRUE(authors.pendingEdits());
    authors.moveNext();

    EXPECT_EQ(storedAtFill, "Jones");  // written before the fill of row 2 ran
    EXPECT_EQ(f.value("SELECT AuthorLastName || PathAPriority FROM Authors WHERE NumericSorter = 1"), "Jones1");
    EXPECT_EQ(f.value("SELECT AuthorLastName || PathAPriority FROM Authors WHERE NumericSorter = 2"), "0");
    EXPECT_EQ(name.text(), "");
    EXPECT_EQ(priority.value(), Value{false});
    EXPECT_FALSE(authors.pendingEdits());

    authors.moveFirst();
    EXPECT_EQ(name.text(), "Jones");  // the control's own rows hold what it wrote
}

TEST(Bindings, StaleRowSetNeverPutsBackAnotherControlsWrite) {
    SettingsFile f;
    // A: the Toolbox's settings tab, its boxes bound; B: the main window's control of the drive scan.
    DataControl a(f.db()), b(f.db());
    FakeBox recorder("RecorderPath"), backup("BackupPath");
    a.bind(recorder);
    a.bind(backup);
    a.setRecordSource("GeneralSettings");
    a.refresh();
    b.setRecordSource("GeneralSettings");
    b.refresh();

    Transaction t(f.db());
    b.edit();
    b.setField("RecorderPath", std::string("f"));
    b.update();
    t.commit();

    backup.set(std::string("D:\\Backup"));
    a.refresh();
    EXPECT_EQ(f.value("SELECT RecorderPath || '|' || BackupPath FROM GeneralSettings"), "f|D:\\Backup");
    EXPECT_EQ(recorder.text(), "f");
    EXPECT_EQ(backup.text(), "D:\\Backup");
}

TEST(Bindings, FindAndCloseWritePendingEdits) {
    SettingsFile f;
    f.sql("UPDATE Authors SET RecorderID = 'ZZ99' WHERE NumericSorter = 7");
    FakeBox name("AuthorLastName");
    DataControl authors(f.db());
    authors.bind(name);
    authors.setRecordSource("Authors");
    authors.refresh();

    name.set(std::string("Edited"));
    authors.findFirst("RecorderID =  'zz99'");
    EXPECT_EQ(f.value("SELECT AuthorLastName FROM Authors WHERE NumericSorter = 1"), "Edited");

    name.set(std::string("Seventh"));
    authors.findFirst("RecorderID =  'none'");  // a miss still writes first, and keeps the row
    EXPECT_EQ(f.value("SELECT AuthorLastName FROM Authors WHERE NumericSorter = 7"), "Seventh");

    name.set(std::string("Closed"));
    authors.close();
    EXPECT_EQ(f.value("SELECT AuthorLastName FROM Authors WHERE NumericSorter = 7"), "Closed");
    EXPECT_FALSE(authors.isOpen());

    name.set(std::string("Reopened"));  // typed while closed: written at the reopening refresh
    authors.refresh();
    EXPECT_EQ(f.value("SELECT AuthorLastName FROM Authors WHERE NumericSorter = 7"), "Reopened");
    EXPECT_EQ(name.text(), "Edited");  // the refresh shows row 1 again
}

TEST(Bindings, AWriteThatDoesNotFitFailsAndKeepsTheEdit) {
    SettingsFile f;
    FakeBox recorder("RecorderPath"), days("DeleteDays");
    DataControl settings(f.db());
    settings.bind(days);  // written first, so a field-by-field write would leave it stored
    settings.bind(recorder);
    settings.setRecordSource("GeneralSettings");
    settings.refresh();
    const std::string before = f.dump("GeneralSettings");

    days.set(std::string("14"));
    recorder.set(std::string("fg"));
    EXPECT_THROW(settings.flushEdits(), Error);
    EXPECT_THROW(settings.refresh(), Error);
    EXPECT_EQ(f.dump("GeneralSettings"), before);
    EXPECT_TRUE(settings.pendingEdits());

    recorder.set(std::string("f"));
    settings.flushEdits();
    EXPECT_FALSE(settings.pendingEdits());
    EXPECT_EQ(f.value("SELECT RecorderPath || DeleteDays FROM GeneralSettings"), "f14");
}

// A file that stops taking writes while the program runs: every move, refresh and close fails,
// naming the file and the fields, stays on its row and keeps the edit for the first store that
// goes through.
TEST(Bindings, AFileThatTakesNoWriteKeepsTheEditForTheNextStore) {
    SettingsFile f;
    f.sql("UPDATE Authors SET AuthorLastName = 'Smith' WHERE NumericSorter = 1");
    FakeBox name("AuthorLastName");
    DataControl authors(f.db());
    authors.bind(name);
    authors.setRecordSource("Authors");
    authors.refresh();
    f.db().failWrites(true);
    name.set(std::string("Jones"));
    for (const auto& leave : std::vector<std::function<void()>>{[&] { authors.moveNext(); }, [&] { authors.refresh(); },
                                                                [&] { authors.close(); }}) {
        try {
            leave();
            ADD_FAILURE() << "the row was left";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "The settings database " + f.file().string() +
                                                 " cannot be written: Authors.AuthorLastName: attempt to write a "
                                                 "readonly database.");
        }
        EXPECT_TRUE(authors.isOpen());
        EXPECT_EQ(authors.text("NumericSorter"), "1");
        EXPECT_EQ(name.text(), "Jones");
    }
    EXPECT_EQ(f.value("SELECT AuthorLastName FROM Authors WHERE NumericSorter = 1"), "Smith");

    f.db().failWrites(false);
    authors.close();
    EXPECT_EQ(f.value("SELECT AuthorLastName FROM Authors WHERE NumericSorter = 1"), "Jones");
    EXPECT_FALSE(authors.pendingEdits());
}

TEST(Bindings, AHandlerThatMovesTheControlDuringAFillLeavesTheNewerFillInCharge) {
    SettingsFile f;
    f.sql("UPDATE Authors SET AuthorLastName = 'Row' || NumericSorter");
    FakeBox name("AuthorLastName"), id("RecorderID");
    DataControl authors(f.db());
    bool moved = false;
    name.onFill = [&](const Value&) {
        if (!moved) {
            moved = true;
            authors.moveNext();
        }
    };
    authors.bind(name);
    authors.bind(id);
    authors.setRecordSource("Authors");
    const std::string before = f.dump("Authors");
    authors.refresh();

    EXPECT_EQ(name.text(), "Row2");
    EXPECT_EQ(authors.text("NumericSorter"), "2");
    EXPECT_FALSE(authors.pendingEdits());
    EXPECT_EQ(f.dump("Authors"), before);  // the half-done fill of row 1 wrote nothing
}

TEST(Bindings, AFieldUnknownToTheTableIsAnError) {
    SettingsFile f;
    FakeBox box("NoSuchField");
    DataControl settings(f.db());
    settings.bind(box);
    settings.setRecordSource("GeneralSettings");
    EXPECT_THROW(settings.refresh(), Error);
    settings.unbind(box);
    EXPECT_NO_THROW(settings.refresh());
}

}  // namespace
}  // namespace vb::db
