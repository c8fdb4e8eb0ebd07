// A window asked for inside a polling tick's pause opens only while its gate holds. A recorder
// is plugged in and the user clicks in the one-second pause that comes before its import or its
// refusal, at each tenth of that second: the Toolbox and the Activity Monitor then wait for the
// tick, and as the tick turns the status away from "Idle" the request is dropped with a note on
// the status panel. About opens at once and the tick runs on behind it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "ScenarioText.h"

namespace {

using vb::scenario::test::scenarioFailures;

// The slot's pause begins half a second after the plug (the main window is restored for it)
// and lasts a second.
constexpr int PauseMs = 1000;
constexpr int StepMs = 100;
constexpr int Moments = PauseMs / StepMs;

// One known author (KT05, delivered into C:\Typing as it is).
const std::string RecorderSetUp = R"(drive f removable
install
clock 2026-12-16 09:00:00
sql "UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '1'"
sql "UPDATE Authors SET RecorderID = 'KT05', AuthorID = '1234', AuthorLastName = 'Smith', DefaultExportPath = 'C:\Typing', DefaultConversionStatus = 'dss' WHERE NumericSorter = 1"
mkdir "C:\Typing"
)";

// Plugs the recorder a minute after the start and waits for the moment inside the slot's
// pause; the status is still "Idle" and the window restored, so a click is let through.
std::string inThePause(int moment) {
    return "wait 1m\nplug f\nwait " + std::to_string(PauseMs / 2 + moment * StepMs) + "ms\n" +
           R"(expect status "Idle"
expect text frmMain "Voxbridge"
expect notranscript "box *"
)";
}
// From the click to half a second past the pause, when the tick has turned the status.
std::string pastThePause(int moment) { return "wait " + std::to_string(PauseMs - moment * StepMs + 500) + "ms\n"; }

struct GatedWindow {
    const char* name;
    const char* open;  // the click
    const char* form;
    const char* shown;  // a control that is visible while the window is open
    const char* close;
};
void PrintTo(const GatedWindow& w, std::ostream* os) { *os << w.name; }
const GatedWindow GatedWindows[] = {
    {"Toolbox", "frmMain.cmdToolbox", "frmConfiguration", "frmConfiguration.txtName", "frmConfiguration.mnuClose"},
    {"Activity Monitor", "frmMain.mnuActivity", "frmView", "frmView.mnuClose", "frmView.mnuClose"},
};

// What the tick goes on to do after its pause.
struct TickRoad {
    const char* name;
    const char* recorder;  // set-up steps: the recorder's dictations, the answers
    const char* turnedTo;  // the status the tick turns to
    const char* thenIdle;  // from past the pause to "Idle", the dictation delivered or kept
};
void PrintTo(const TickRoad& r, std::ostream* os) { *os << r.name; }
const TickRoad TickRoads[] = {
    // The recorder is pulled after its first dictation: that one is delivered.
    {"ImportCutByAPull", R"(put "f:\dss\KT050001.dss" fixture sp-5s.dss
put "f:\dss\KT050002.dss" fixture sp-5s.dss
unplug f after 1
)",
     "Importing", R"(wait 30s
expect file "C:\Typing\KT050001 12 16 2026 9 1 *.dss" count 1 same sp-5s.dss
expect file "C:\Typing\*" count 1
)"},
    // No author has XXXX: the refusal, then the wait for the unplug, which stays as long as the
    // recorder is plugged in; its dictation stays on it untouched.
    {"UnknownRecorderRefused", R"(put "f:\dss\XXXX0001.dss" fixture lp-5s.dss
answer "Unknown Recorder ID" OK
)",
     "Disconnect", R"(expect box "Unknown Recorder ID"
wait 30s
expect status "Disconnect"
expect file "f:\dss\XXXX0001.dss" count 1 same lp-5s.dss
expect empty "C:\Norvane\Voxbridge\PendingProcessing"
unplug f
wait 5s
)"},
};

class GatedWindowInATicksPause : public ::testing::TestWithParam<std::tuple<GatedWindow, TickRoad, int>> {};

// Never shown once the status has turned, the note says why; back at "Idle" the note is gone
// and a click opens the window at once.
TEST_P(GatedWindowInATicksPause, IsDroppedOnceTheStatusTurnsAndAClickAtIdleOpensIt) {
    const auto& [window, road, moment] = GetParam();
    const std::string form = window.form;
    const std::string note = std::string(window.name) + " not opened while " + road.turnedTo;
    const std::string neverShown = "expect notranscript \"window " + form + " shown\"\n";
    const std::string text = RecorderSetUp + road.recorder + "start\n" + inThePause(moment) + "click " + window.open +
                             "\n" + pastThePause(moment) + "expect status \"" + road.turnedTo + "\"\n" + neverShown +
                             "expect visible frmMain.lblNotOpened 1\n" + "expect text frmMain.lblNotOpened \"" + note +
                             "\"\n" + road.thenIdle + "expect status \"Idle\"\n" + neverShown +
                             "expect visible frmMain.lblNotOpened 0\n" + "click " + window.open + "\nwait 3s\n" +
                             "expect visible " + window.shown + " 1\n" + "expect visible frmMain.cmdToolbox 0\n" +
                             "click " + window.close + "\nwait 5s\n" + R"(expect status "Idle"
expect visible frmMain.cmdToolbox 1
expect running
)";
    EXPECT_EQ(scenarioFailures(text), "");
}

INSTANTIATE_TEST_SUITE_P(OnePause, GatedWindowInATicksPause,
                         ::testing::Combine(::testing::ValuesIn(GatedWindows), ::testing::ValuesIn(TickRoads),
                                            ::testing::Range(0, Moments)),
                         [](const auto& info) {
                             std::string window = std::get<0>(info.param).name;
                             std::erase(window, ' ');
                             return window + std::get<1>(info.param).name + "At" +
                                    std::to_string(std::get<2>(info.param) * StepMs) + "ms";
                         });

// About holds no data: it is on the screen at the click, the tick's work goes on behind it with
// the polling off, and every dictation is delivered once.
const std::string AboutShownAtOnce = R"(click frmMain.mnuAbout
expect visible frmAbout.mnuClose 1
expect visible frmMain.cmdToolbox 0
expect enabled frmMain.tmrImportFiles 0
expect enabled frmMain.tmrDisconnect 0
)";

class AboutInAnOfficeImportsPause : public ::testing::TestWithParam<int> {};

// Forty dictations of a known author in an office share: their import, processing and
// transport (two minutes) all run behind the About box, and no pass starts the polling.
TEST_P(AboutInAnOfficeImportsPause, OpensAtOnceAndTheImportRunsOnBehindIt) {
    const int moment = GetParam();
    std::string dictations;
    for (int n = 1; n <= 40; ++n) {
        const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
        dictations += "put \"\\\\office\\dictation\\Inbox\\AB1200" + number + ".dss\" fixture sp-5s.dss\n";
    }
    const std::string text = R"(drive f removable
share \\office\dictation
install
clock 2026-12-15 09:00:00
sql "UPDATE GeneralSettings SET RecorderPath = 'f', OptImportPathE = '\\office\dictation\Inbox'"
sql "UPDATE Authors SET RecorderID = 'AB12', AuthorID = '4711', AuthorLastName = 'Miller', DefaultExportPath = 'C:\Pool\Miller', DefaultConversionStatus = 'kT7' WHERE NumericSorter = 1"
mkdir "C:\Pool\Miller"
mkdir "\\office\dictation\Inbox"
start
wait 1m
)" + dictations + "wait " + std::to_string(PauseMs / 2 + moment * StepMs) +
                             "ms\n" + R"(expect status "Idle"
expect text frmMain "Voxbridge"
)" + AboutShownAtOnce + pastThePause(moment) +
                             R"(expect status "Importing"
expect visible frmAbout.mnuClose 1
wait 3m
expect status "Idle"
expect file "C:\Pool\Miller\* 0 Miller 4711 12 15 2026 *.kT7" count 40
expect empty "\\office\dictation\Inbox"
expect empty "C:\Norvane\Voxbridge\PendingProcessing"
expect empty "C:\Norvane\Voxbridge\PendingTransport"
expect visible frmAbout.mnuClose 1
expect enabled frmMain.tmrImportFiles 0
click frmAbout.mnuClose
wait 1m
expect file "C:\Pool\Miller\*" count 40
expect status "Idle"
expect nobox "*"
expect running
)";
    EXPECT_EQ(scenarioFailures(text), "");
}

INSTANTIATE_TEST_SUITE_P(OnePause, AboutInAnOfficeImportsPause, ::testing::Range(0, Moments),
                         [](const auto& info) { return "At" + std::to_string(info.param * StepMs) + "ms"; });

class AboutInTheUnplugWait : public ::testing::TestWithParam<int> {};

// On "Disconnect", ten seconds after the plug, the wait for the unplug goes on behind About and
// ends with the unplug; the recorder's dictations go out once About has handed back.
TEST_P(AboutInTheUnplugWait, OpensAtOnceAndTheDictationsGoOutAfterItCloses) {
    const int moment = GetParam();
    const std::string text = RecorderSetUp + R"(put "f:\dss\KT050001.dss" fixture sp-5s.dss
put "f:\dss\KT050002.dss" fixture sp-5s.dss
start
wait 1m
plug f
)" + "wait " + std::to_string(10000 + moment * StepMs) +
                             "ms\n" + R"(expect status "Disconnect"
expect nofile "f:\dss\*.dss"
)" + AboutShownAtOnce + R"(wait 5s
unplug f
wait 10s
expect visible frmAbout.mnuClose 1
expect status "Disconnect"
expect enabled frmMain.tmrImportFiles 0
expect empty "C:\Typing"
click frmAbout.mnuClose
wait 10s
expect status "Idle"
expect file "C:\Typing\KT050001 12 16 2026 9 1 *.dss" count 1 same sp-5s.dss
expect file "C:\Typing\KT050002 12 16 2026 9 1 *.dss" count 1 same sp-5s.dss
expect file "C:\Typing\*" count 2
expect empty "C:\Norvane\Voxbridge\PendingProcessing"
expect running
)";
    EXPECT_EQ(scenarioFailures(text), "");
}

INSTANTIATE_TEST_SUITE_P(OneSecond, AboutInTheUnplugWait, ::testing::Range(0, Moments),
                         [](const auto& info) { return "At" + std::to_string(info.param * StepMs) + "ms"; });

}  // namespace
