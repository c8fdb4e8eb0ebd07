// The window that takes over from the main window holds the screen alone, whatever moment of a
// polling cycle the user picks: an office share (import folder E) holds a dictation whose
// recorder ID no author has, and the Toolbox, the About box or the Activity Monitor is opened
// at each tenth of a second of one cycle of the five slots (2.5 s). Each moment is a road of
// its own; a click inside one of a tick's pauses opens the window once that tick has returned.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "ScenarioText.h"

namespace {

using vb::scenario::test::scenarioFailures;

constexpr int CycleMs = 2500;
constexpr int StepMs = 100;
constexpr int Moments = CycleMs / StepMs + 1;

// Two author profiles, kT7 names (the last name is in the delivered name), and the unknown
// dictation waiting in import folder E.
const std::string OfficeShareWithUnknownDictation = R"(
drive f removable
share \\office\dictation
install
clock 2026-12-15 09:00:00
sql "UPDATE GeneralSettings SET RecorderPath = 'f', OptImportPathE = '\\office\dictation\Inbox'"
sql "UPDATE Authors SET RecorderID = 'AB12', AuthorID = '4711', AuthorLastName = 'Miller', DefaultExportPath = 'C:\Pool\Miller', DefaultConversionStatus = 'kT7' WHERE NumericSorter = 1"
sql "UPDATE Authors SET RecorderID = 'CD34', AuthorID = '815', AuthorLastName = 'Jones', DefaultExportPath = 'C:\Pool\Jones', DefaultConversionStatus = 'kT7' WHERE NumericSorter = 2"
mkdir "C:\Pool\Miller"
mkdir "C:\Pool\Jones"
put "\\office\dictation\Inbox\XXXX0001.dss" fixture lp-5s.dss
start
wait 1m
)";

// The moment of the click, from a minute after the start.
std::string clickAt(int moment, const char* control) {
    std::string text = moment > 0 ? "wait " + std::to_string(moment * StepMs) + "ms\n" : "";
    return text + "click " + control + "\n";
}

class ToolboxAtEveryMoment : public ::testing::TestWithParam<int> {};

// The profile the user moves to and edits is the one that changes; a known author's dictation
// put into the folder meanwhile waits for the close, then goes out under the edited name.
TEST_P(ToolboxAtEveryMoment, EditsTheProfileTheUserSeesAndImportsNothingWhileOpen) {
    const std::string road = OfficeShareWithUnknownDictation + clickAt(GetParam(), "frmMain.cmdToolbox") + R"(
wait 3s
expect visible frmConfiguration.txtName 1
expect visible frmMain.cmdToolbox 0
expect text frmConfiguration.txtNumericSorterImage "1"
move frmConfiguration.dataAuthors next
expect text frmConfiguration.txtNumericSorterImage "2"
expect text frmConfiguration.txtName "Jones"
put "\\office\dictation\Inbox\CD340001.dss" fixture sp-5s.dss
wait 10s
expect text frmConfiguration.txtNumericSorterImage "2"
expect file "\\office\dictation\Inbox\CD340001.dss" count 1 same sp-5s.dss
expect empty "C:\Norvane\Voxbridge\PendingProcessing"
set frmConfiguration.txtName "Jonas"
wait 5s
expect text frmConfiguration.txtNumericSorterImage "2"
expect text frmConfiguration.txtName "Jonas"
expect empty "C:\Pool\Jones"
click frmConfiguration.mnuClose
wait 30s
expect sql "SELECT RecorderID || '|' || AuthorID || '|' || AuthorLastName || '|' || DefaultExportPath FROM Authors WHERE NumericSorter = 1" "AB12|4711|Miller|C:\Pool\Miller"
expect sql "SELECT RecorderID || '|' || AuthorID || '|' || AuthorLastName || '|' || DefaultExportPath FROM Authors WHERE NumericSorter = 2" "CD34|815|Jonas|C:\Pool\Jones"
expect file "C:\Pool\Jones\* 0 Jonas 815 12 15 2026 9 1 *.kT7" count 1 same sp-5s.dss
expect empty "C:\Pool\Miller"
expect nofile "\\office\dictation\Inbox\CD340001.dss"
expect file "\\office\dictation\Inbox\XXXX0001.dss" count 1 same lp-5s.dss
expect nobox "*"
expect status "Idle"
expect running
)";
    EXPECT_EQ(scenarioFailures(road), "");
}

INSTANTIATE_TEST_SUITE_P(OneCycle, ToolboxAtEveryMoment, ::testing::Range(0, Moments),
                         [](const auto& info) { return "At" + std::to_string(info.param * StepMs) + "ms"; });

// The About box and the Activity Monitor hold the polling off just as the Toolbox does: a known
// author's dictation put into the folder while they are open waits for their close.
struct OtherWindow {
    const char* name;
    const char* open;
    const char* form;
};
void PrintTo(const OtherWindow& w, std::ostream* os) { *os << w.name; }
const OtherWindow OtherWindows[] = {
    {"About", "frmMain.mnuAbout", "frmAbout"},
    {"ActivityMonitor", "frmMain.mnuActivity", "frmView"},
};

class OtherWindowAtEveryMoment : public ::testing::TestWithParam<std::tuple<OtherWindow, int>> {};

TEST_P(OtherWindowAtEveryMoment, HoldsThePollingOffUntilItCloses) {
    const auto& [window, moment] = GetParam();
    const std::string form = window.form;
    const std::string road = OfficeShareWithUnknownDictation + clickAt(moment, window.open) + "wait 3s\n" +
                             "expect visible " + form + ".mnuClose 1\n" + "expect visible frmMain.cmdToolbox 0\n" +
                             R"(put "\\office\dictation\Inbox\AB120001.dss" fixture sp-5s.dss
wait 10s
expect file "\\office\dictation\Inbox\AB120001.dss" count 1 same sp-5s.dss
expect empty "C:\Norvane\Voxbridge\PendingProcessing"
)" + "click " + form + ".mnuClose\n" +
                             R"(wait 30s
expect file "C:\Pool\Miller\* 0 Miller 4711 12 15 2026 9 1 *.kT7" count 1 same sp-5s.dss
expect file "\\office\dictation\Inbox\XXXX0001.dss" count 1 same lp-5s.dss
expect nobox "*"
expect running
)";
    EXPECT_EQ(scenarioFailures(road), "");
}

INSTANTIATE_TEST_SUITE_P(OneCycle, OtherWindowAtEveryMoment,
                         ::testing::Combine(::testing::ValuesIn(OtherWindows), ::testing::Range(0, Moments)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "At" +
                                    std::to_string(std::get<1>(info.param) * StepMs) + "ms";
                         });

// The unknown dictation leaves the main window minimised for minutes; a known author's
// dictation put beside it is imported and delivered as before, with the window shown for it.
TEST(OfficeFolderDictation, WithoutAnAuthorLeavesTheMainWindowAlone) {
    // The minimised window's caption, looked at every quarter of a second for two minutes.
    std::string throughout;
    for (int quarter = 0; quarter < 2 * 60 * 4; ++quarter)
        throughout += "wait 250ms\nexpect text frmMain \"Voxbridge-Idle\"\n";
    const std::string road = OfficeShareWithUnknownDictation + throughout + R"(
expect file "\\office\dictation\Inbox\XXXX0001.dss" count 1 same lp-5s.dss
put "\\office\dictation\Inbox\AB120001.dss" fixture sp-5s.dss
wait 30s
expect nofile "\\office\dictation\Inbox\AB120001.dss"
expect file "C:\Pool\Miller\* 0 Miller 4711 12 15 2026 9 3 *.kT7" count 1 same sp-5s.dss
expect transcript "status Importing"
expect file "\\office\dictation\Inbox\XXXX0001.dss" count 1 same lp-5s.dss
expect text frmMain "Voxbridge-Idle"
expect nobox "*"
expect running
)";
    EXPECT_EQ(scenarioFailures(road), "");
}

}  // namespace
