// A settings database that is damaged, was made to harm, cannot be written, holds a character no
// field may hold or is no file at all ends the start with the refusal a missing table gets, and
// nothing else: no upgrade question, no working folder, no file written, the waiting dictation
// left where it is. What stops a hostile file are the database's own bounds, so each of these
// ends in bounded time and memory by itself.
#include <gtest/gtest.h>

#include <string>

#include "ScenarioText.h"
#include "frame/Installation.h"
#include "platform/db/CreateDatabase.h"
#include "support/HostileSettings.h"
#include "support/TestSupport.h"

namespace vb::scenario::test {
namespace {

constexpr const char* SettingsFile = "C:\\Norvane\\Voxbridge\\Norvane_Voxbridge.mdb";

// A `patch` step writing zeros over the first page of a table's tree in the installed file,
// found in a default file built as the installation builds it.
std::string zeroRootPage(const std::string& table) {
    vb::test::TempDir dir;
    const auto file = dir / "default.mdb";
    db::createDatabaseFromSql(file, frame::dataDirectory());
    const vb::test::PagePlace place = vb::test::rootPagePlace(file, table);
    return "patch \"" + std::string(SettingsFile) + "\" " + std::to_string(place.offset) + " " +
           std::string(static_cast<std::size_t>(2 * place.size), '0') + "\n";
}

std::string endlessView(const std::string& table) {
    std::string steps;
    for (const std::string& statement : vb::test::endlessViewSql(table)) steps += "sql \"" + statement + "\"\n";
    return steps;
}

struct DamageCase {
    const char* name;
    std::string damage;   // set-up steps that make the file so
    std::string problem;  // what the refusal says of it, after the file's name
};

// The refusal of a file that opens but fails its check.
std::string unusable(const std::string& problems) { return "cannot be used: " + problems; }

// A value of the first author's field, written as SQL that makes its characters.
std::string authorValue(const std::string& field, const std::string& sqlValue) {
    return "sql \"UPDATE Authors SET " + field + " = " + sqlValue + " WHERE NumericSorter = 1\"\n";
}

class DamagedSettings : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSettings, StartIsRefusedAndNothingIsWritten) {
    const std::string text = std::string(R"SCN(install
sql "UPDATE GeneralSettings SET RecorderPath = 'f'"
oldsql "C:\Norvane\Voxbridge\PlaceOldDatabaseHere\Norvane_Voxbridge.mdb" "CREATE TABLE GeneralSettings (RecorderPath TEXT)"
put "C:\Norvane\Voxbridge\PendingProcessing\KT050001.DSS" dss 2
)SCN") + GetParam().damage + R"SCN(answer "Voxbridge - Start-up" OK
start
expect ended
expect transcript "*box \"Voxbridge - Start-up\" \"The Voxbridge cannot start: the settings database *Norvane_Voxbridge.mdb )SCN" +
                             GetParam().problem + R"SCN(.\" -> OK"
expect nobox "Voxbridge - Upgrade"
expect unchanged
expect nofolder "C:\Norvane\Voxbridge\Reports"
expect file "C:\Norvane\Voxbridge\PendingProcessing\KT050001.DSS" count 1
)SCN";
    EXPECT_EQ(scenarioFailures(text), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettings,
    ::testing::Values(
        DamageCase{"FtpSettingsPageZeroed", zeroRootPage("FtpSettings"),
                   unusable("table FtpSettings is damaged; the file fails its integrity check")},
        DamageCase{"AuthorsPageZeroed", zeroRootPage("Authors"),
                   unusable("table Authors is damaged; the file fails its integrity check")},
        DamageCase{"AuthorsAsEndlessView", endlessView("Authors"), unusable("table Authors is missing")},
        DamageCase{"RevisionInfoAsEndlessView", endlessView("RevisionInfo"), unusable("table RevisionInfo is missing")},
        // A file that holds together but takes no write: a read-only mount, a full disk.
        DamageCase{"Unwritable", "settings readonly\n", unusable("the file cannot be written")},
        DamageCase{"ValueOf300MB", "sql \"" + std::string(vb::test::HugeValueSql) + "\"\n",
                   unusable("table Authors holds a value longer than its field's width; the file is larger than a "
                            "settings database can be")},
        // A NUL would cut the path where the program hands it on: the author's dictations would
        // wait for good, the backups go nowhere.
        DamageCase{"ExportPathHoldingANul", authorValue("DefaultExportPath", "'C:\\Typing' || char(0) || 'x'"),
                   unusable("field Authors.DefaultExportPath holds a NUL character")},
        DamageCase{"BackupPathHoldingANul", "sql \"UPDATE GeneralSettings SET BackupPath = 'C:\\Backup' || char(0)\"\n",
                   unusable("field GeneralSettings.BackupPath holds a NUL character")},
        DamageCase{"NameHoldingATab", authorValue("AuthorLastName", "'Ke' || char(9) || 'nt'"),
                   unusable("field Authors.AuthorLastName holds a control character")},
        // U+0085 and U+009C would reach a delivered file's name through the worktype and the
        // export format; U+00A0 beside them is a letter like any other.
        DamageCase{"WorktypeHoldingU0085", authorValue("Worktype", "char(133) || 'D'"),
                   unusable("field Authors.Worktype holds a control character")},
        DamageCase{"FormatHoldingU009C", authorValue("DefaultConversionStatus", "char(160) || 'w' || char(156)"),
                   unusable("field Authors.DefaultConversionStatus holds a control character")},
        DamageCase{"FolderInItsPlace", std::string("remove \"") + SettingsFile + "\"\nmkdir \"" + SettingsFile + "\"\n",
                   "is not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vb::scenario::test
