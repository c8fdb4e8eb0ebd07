// A settings database that is damaged, was made to harm or cannot be written ends the start with
// the refusal a missing table gets, and nothing else: no upgrade question, no working folder, no file
// written, the waiting dictation left where it is. What stops a hostile file are the
// database's own bounds, so each of these ends in bounded time and memory by itself.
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
    const char* problem;  // what the refusal says of it
};

class DamagedSettings : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSettings, StartIsRefusedAndNothingIsWritten) {
    const std::string text = std::string(R"SCN(install
sql "UPDATE GeneralSettings SET RecorderPath = 'f'"
oldsql "C:\Norvane\Voxbridge\PlaceOldDatabaseHere\Norvane_Voxbridge.mdb" "CREATE TABLE GeneralSettings (RecorderPath TEXT)"
put "C:\Norvane\Voxbridge\PendingProcessing\KT050001.DSS" dss 2
)SCN") + GetParam().damage + R"SCN(answer "Voxbridge" OK
start
expect ended
expect transcript "*box \"Voxbridge\" \"The settings database cannot be used.*cannot be used: )SCN" +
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
    ::testing::Values(DamageCase{"FtpSettingsPageZeroed", zeroRootPage("FtpSettings"),
                                 "table FtpSettings is damaged; the file fails its integrity check"},
                      DamageCase{"AuthorsPageZeroed", zeroRootPage("Authors"),
                                 "table Authors is damaged; the file fails its integrity check"},
                      DamageCase{"AuthorsAsEndlessView", endlessView("Authors"), "table Authors is missing"},
                      DamageCase{"RevisionInfoAsEndlessView", endlessView("RevisionInfo"),
                                 "table RevisionInfo is missing"},
                      // A file that holds together but takes no write: a read-only mount, a full disk.
                      DamageCase{"Unwritable", "settings readonly\n", "the file cannot be written"},
                      DamageCase{"ValueOf300MB", "sql \"" + std::string(vb::test::HugeValueSql) + "\"\n",
                                 "table Authors holds a value longer than its field's width; the file is larger than a "
                                 "settings database can be"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vb::scenario::test
