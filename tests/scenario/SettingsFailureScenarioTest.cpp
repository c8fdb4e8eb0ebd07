// A settings database that fails while the program runs is said in one box per failure, not one
// per pass: while the same failure stands the status panel says it and the dictations wait; once
// it has cleared and the dictations went through, its return is a failure said anew.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "scenario/ScenarioRunner.h"

namespace vb::scenario::test {
namespace {

// An author with a dictation waiting, an office import folder (each of its polling ticks ends
// with a processing pass) and an Olympus recorder on f with a dictation of its own.
constexpr const char* Office = R"SCN(drive f removable
share \\office\dictation
install
clock 2026-12-15 09:00:00
sql "UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '1', OptImportPathA = 'f:\DSS_FLDA', OptImportPathE = '\\office\dictation\Inbox'"
sql "UPDATE Authors SET RecorderID = 'KT05', AuthorID = '41', AuthorLastName = 'Quinn', DefaultExportPath = 'C:\Typing', DefaultConversionStatus = 'dss' WHERE NumericSorter = 1"
mkdir "C:\Typing"
mkdir "\\office\dictation\Inbox"
put "f:\DSS_FLDA\KT050001.dss" fixture sp-5s.dss
put "f:\VoiceRec\KT05.usr" text ""
start
wait 10s
answer "Voxbridge - Settings Database" OK
expect visible frmMain.lblStatusNote 0
)SCN";

struct Outcome {
    int exitCode;
    int boxes;                          // of the settings database, whatever their text
    std::map<std::string, int> byText;  // the same, by what they say after the file's name
    std::string output;
};

Outcome run(const std::string& steps) {
    std::ostringstream out;
    const RunOutcome outcome = runScenarioText(std::string(Office) + steps, {}, out);
    Outcome result{outcome.exitCode(), 0, {}, out.str() + outcome.transcript};
    std::istringstream lines(outcome.transcript);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" box \"Voxbridge - Settings Database\" ") == std::string::npos) continue;
        ++result.boxes;
        const std::size_t file = line.find("Norvane_Voxbridge.mdb ");
        ++result.byText[file == std::string::npos ? line : line.substr(file + 22)];
    }
    return result;
}

// Twenty passes and more, the processing pass's and the recorder import's look-ups alike: one
// box for each failure met (the recorder's look-up also meets the Toolbox's own row, which it
// cannot write back), never one a pass.
TEST(SettingsFailureScenario, AFailureThatLastsIsSaidOnce) {
    Outcome o = run(R"SCN(settings damage Authors
put "C:\Norvane\Voxbridge\PendingProcessing\KT05007121509000000.dss" fixture lp-5s.dss
wait 1m
plug f
wait 1m
expect box "Voxbridge - Settings Database"
expect transcript "*box \"Voxbridge - Settings Database\" \"The settings database *Norvane_Voxbridge.mdb cannot be read: table Authors is damaged.\" -> OK"
expect visible frmMain.lblStatusNote 1
expect file "C:\Norvane\Voxbridge\PendingProcessing\KT05007121509000000.dss" count 1 same lp-5s.dss
expect file "f:\DSS_FLDA\KT050001.dss" count 1 same sp-5s.dss
expect empty "C:\Typing"
expect nobox "Unknown Recorder ID"
expect running
)SCN");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_EQ(o.byText["cannot be read: table Authors is damaged.\" -> OK"], 1) << o.output;
    for (const auto& [text, boxes] : o.byText) EXPECT_EQ(boxes, 1) << text;
    EXPECT_LE(o.boxes, 2) << o.output;
}

// Repaired, the waiting dictation goes on and the note goes; damaged again, the box says so again.
TEST(SettingsFailureScenario, AFailureThatClearedAndCameBackIsSaidAgain) {
    const Outcome o = run(R"SCN(settings damage Authors
put "C:\Norvane\Voxbridge\PendingProcessing\KT05007121509000000.dss" fixture lp-5s.dss
wait 30s
expect visible frmMain.lblStatusNote 1
settings repair Authors
wait 30s
expect visible frmMain.lblStatusNote 0
expect empty "C:\Norvane\Voxbridge\PendingProcessing"
expect file "C:\Typing\*.dss" count 1 same lp-5s.dss
settings damage Authors
put "C:\Norvane\Voxbridge\PendingProcessing\KT05007121509100000.dss" fixture sp-5s.dss
wait 30s
expect visible frmMain.lblStatusNote 1
expect file "C:\Norvane\Voxbridge\PendingProcessing\KT05007121509100000.dss" count 1 same sp-5s.dss
expect running
)SCN");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_EQ(o.boxes, 2) << o.output;
}

// Mended while the recorder stays plugged in, its dictation goes out and the note goes with the
// failure, not at the unplug.
TEST(SettingsFailureScenario, TheNoteGoesWhenTheFailureIsMendedWhileTheRecorderStays) {
    const Outcome o = run(R"SCN(settings damage Authors
plug f
wait 1m
expect visible frmMain.lblStatusNote 1
settings repair Authors
wait 1m
expect file "C:\Typing\*.dss" count 1 same sp-5s.dss
expect status "Disconnect"
expect visible frmMain.lblStatusNote 0
expect text frmMain.lblStatusNote ""
expect running
)SCN");
    EXPECT_EQ(o.exitCode, 0) << o.output;
}

}  // namespace
}  // namespace vb::scenario::test
