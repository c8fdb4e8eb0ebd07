// The word processor setting as the Activity Monitor's Report starts it: the desktop's text
// opener, a program of the host named by its absolute path, or a logical path; and what the
// user is told when nothing can be started, or when the opener starts and then fails.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "scenario/ScenarioRunner.h"
#include "support/TestSupport.h"

namespace {

struct Case {
    const char* name;
    const char* setting;
    const char* started;  // the program the transcript shows started; empty: none, a message
    int exitStatus = 0;   // how the started program ends
    bool told = false;    // the message although a program started
};

TEST(WordProcessor, TheSettingNamesOneProgramStartedWithTheReportAlone) {
    const Case cases[] = {
        {"the desktop's text opener", "Write.exe", "xdg-open"},
        {"the desktop's text opener, which finds no editor", "write.exe", "xdg-open", 3, true},
        // Only the opener ends once it has handed the report on: an editor's exit tells nothing.
        {"a host program by its absolute path, ending with an error", "/bin/sh", "/bin/sh", 1},
        {"a host path to nothing", "/no/such/editor", ""},
        {"a host folder", "/tmp", ""},
        {"a logical path to nothing", "C:\\Editors\\edit.exe", ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        vb::test::TempDir dir;
        vb::scenario::RunOptions options;
        options.workFolder = dir.path();
        const std::string report = (dir / "drives/c/Norvane/Voxbridge/Reports/Voxbridge_Report.txt").string();
        std::string text = R"(install
sql "UPDATE GeneralSettings SET RecorderPath = 'f', WordProcessorPath = ')" +
                           std::string(c.setting) + R"('"
put "C:\Norvane\Voxbridge\BackupDictations\C;`Typing`InQueue=KRWP0418 12 14 2026 9 5 3 WORKTYPE 7.wav" wav 1
runexit ")" + std::string(c.started) +
                           "\" " + std::to_string(c.exitStatus) + R"(
start
wait 6s
click frmMain.mnuActivity
wait 1s
answer "Voxbridge - Report" OK
click frmView.mnuReport
expect lines "C:\Norvane\Voxbridge\Reports\Voxbridge_Report.txt" 13
wait 2s
)";
        if (*c.started && !c.told) text += "expect nobox \"Voxbridge - Report\"\n";
        else
            text +=
                "expect box \"Voxbridge - Report\" \"The word processor could not be started.\\n\\nThe report was "
                "written to " +
                report + ".\"\n";
        std::ostringstream out;
        auto outcome = vb::scenario::runScenarioText(text, options, out);
        EXPECT_EQ(outcome.exitCode(), 0) << c.name << "\n" << out.str() << outcome.transcript;
        const std::string run = std::string("run \"") + c.started + "\" \"" + report + "\"";
        if (*c.started)
            EXPECT_NE(outcome.transcript.find(run), std::string::npos) << c.name << "\n" << outcome.transcript;
        else EXPECT_EQ(outcome.transcript.find("run \""), std::string::npos) << c.name << "\n" << outcome.transcript;
    }
}

}  // namespace
