// The recorder ID tabs of the Toolbox on a plugged-in recorder of each make: Read, Write and
// clear through the Read and Write buttons, with the files the recorder is left holding and the
// one message each press shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scenario/ScenarioRunner.h"
#include "support/TestSupport.h"

namespace {

// A recorder of the make on removable drive e, the Toolbox open on the make's tab.
// Without `marker` the drive carries only what the layout lays.
std::string recorder(const std::string& make, const std::string& layout, bool plugged = true, bool marker = true) {
    // Every step is one line ending in a newline, and the pieces are joined by plain
    // concatenation, so a layout or step text without its final newline would run into the next
    // step. RecorderPath is set before the start step, so the program comes up already pointed at
    // drive e.
    std::string s = "drive e removable\ninstall\nsql \"UPDATE GeneralSettings SET RecorderPath = 'e'\"\n";
    // The empty branch keeps a recorder without its marker bare, whatever the make. Otherwise RCA
    // gets a file in the root, Olympus the folder DSS_FLDA together with the import path that
    // names it, and Sanyo a file in VoiceRec. Philips matches no branch and gets nothing even with
    // marker true, so its test has to lay the marker itself.
    if (!marker) {
    } else if (make == "RCA") s += "put \"e:\\rcaDVM_setup.exe\" text \"x\"\n";
    else if (make == "Olympus")
        s += "sql \"UPDATE GeneralSettings SET OptImportPathA = 'e:\\DSS_FLDA'\"\nmkdir \"e:\\DSS_FLDA\"\n";
    else if (make == "Sanyo") s += "put \"e:\\VoiceRec\\AUTHOR.ST1\" text \"x\"\n";
    // The layout is laid before the drive is plugged in, so the recorder arrives with its old IDs
    // already on it.
    s += layout;
    s += "start\nwait 6s\n";
    // With plugged false the layout is still laid but the drive never arrives, and the Toolbox
    // opens with no recorder connected.
    if (plugged) s += "plug e\nwait 2s\n";
    s += "click frmMain.cmdToolbox\n";
    // The make doubles as the tab's caption here, so it must be spelled exactly as the tab is.
    s += "choose frmConfiguration.tabConfiguration \"" + make + "\"\n";
    // Laid down before the case's own steps, so that a message raised by a press already has its
    // OK. One answer serves a case with several presses, such as the Olympus write followed by the
    // clear.
    s += "answer \"Voxbridge - Configuration\" OK\n";
    return s;
}

// Rows are filled by position. The two flags come last with defaults so that most rows can stop
// after the steps; a row that only drops the marker must still spell out plugged, as in "true,
// false".
struct IdCase {
    // Becomes the test's name suffix, so it must be unique in the table and free of spaces and
    // punctuation.
    const char* name;
    // Chooses both the marker laid by recorder() and the tab that is opened.
    const char* make;
    const char* layout;  // set-up steps on the recorder before it is plugged in
    const char* steps;   // presses and expectations with the Toolbox open
    bool plugged = true;
    bool marker = true;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IdCase. A failing case is then reported by its name, not as a dump of the struct's bytes.
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

class RecorderIdTab : public ::testing::TestWithParam<IdCase> {};

// The set-up text from recorder() and the row's steps form one script. The checks on boxes and
// files are its expect steps, so the exit code is the only thing compared here.
TEST_P(RecorderIdTab, LeavesTheRecorderAndTheBoxAsExpected) {
    const IdCase& c = GetParam();
    std::ostringstream out;
    // Default options are enough because the script lays everything the recorder holds; the
    // Philips test needs a folder of its own.
    auto outcome = vb::scenario::runScenarioText(recorder(c.make, c.layout, c.plugged, c.marker) + c.steps, {}, out);
    EXPECT_EQ(outcome.exitCode(), 0) << out.str() << outcome.transcript;
}

// Layouts are ordinary literals with doubled backslashes, while steps are raw literals with single
// ones, so the \n and \r in the long RCA text reach the script as a backslash and a letter. Old ID
// files hold "old", three bytes, so "size 3" after a refused or failed write shows that the old
// file itself survived. In the upper-case row ab12 is read, written as AB12, and both old files
// give way to one; the box is then overtyped with "x" so that the second read proves AB12 comes
// from the recorder.
const IdCase idCases[] = {
    {"ReadKeepsTheCaseOfTheName", "RCA", "put \"e:\\RCAUser\\ab12.usr\" text \"t\"\n", R"(
click frmConfiguration.cmdRCAreadRecorderID
expect text frmConfiguration.txtRCArecorderID "ab12"
expect nobox "Voxbridge - Configuration"
)"},
    {"ReadTakesFourCharacters", "RCA", "put \"e:\\RCAUser\\ABCDE.usr\" text \"t\"\n", R"(
click frmConfiguration.cmdRCAreadRecorderID
expect text frmConfiguration.txtRCArecorderID "ABCD"
)"},
    {"ReadOfAShortNameStopsAtTheDot", "RCA", "put \"e:\\RCAUser\\AB.usr\" text \"t\"\n", R"(
click frmConfiguration.cmdRCAreadRecorderID
expect text frmConfiguration.txtRCArecorderID "AB"
)"},
    {"ReadWithoutIdEmptiesTheBox", "RCA", "mkdir \"e:\\RCAUser\"\n", R"(
type frmConfiguration.txtRCArecorderID "QQ"
click frmConfiguration.cmdRCAreadRecorderID
expect text frmConfiguration.txtRCArecorderID ""
expect box "Voxbridge - Configuration" "Recorder ID has not been set on this RCA recorder."
)"},
    {"ReadWithoutIdFolderCountsAsNoId", "RCA", "", R"(
click frmConfiguration.cmdRCAreadRecorderID
expect box "Voxbridge - Configuration" "Recorder ID has not been set on this RCA recorder."
)"},
    {"WriteUpperCasesAndReplacesTheOldId", "RCA",
     "put \"e:\\RCAUser\\ab12.usr\" text \"old\"\nput \"e:\\RCAUser\\ZZ99.usr\" text \"old\"\n", R"(
click frmConfiguration.cmdRCAreadRecorderID
click frmConfiguration.cmdRCAwriteRecorderID
expect text frmConfiguration.txtRCArecorderID "AB12"
expect box "Voxbridge - Configuration" "Recorder ID 'AB12' successfully written to the RCA recorder."
expect file "e:\RCAUser\*.usr" count 1
expect file "e:\RCAUser\AB12.usr" same "C:\Norvane\Voxbridge\RCA.txt"
type frmConfiguration.txtRCArecorderID "x"
click frmConfiguration.cmdRCAreadRecorderID
expect text frmConfiguration.txtRCArecorderID "AB12"
)"},
    {"WriteOfThreeCharactersChangesNothing", "RCA", "put \"e:\\RCAUser\\ZZ99.usr\" text \"old\"\n", R"(
type frmConfiguration.txtRCArecorderID "ab1"
click frmConfiguration.cmdRCAwriteRecorderID
expect text frmConfiguration.txtRCArecorderID "AB1"
expect box "Voxbridge - Configuration" "Recorder ID must be four characters in length or blank."
expect file "e:\RCAUser\ZZ99.usr" count 1 size 3
)"},
    {"WriteOfABlankBoxClearsEveryId", "RCA",
     "put \"e:\\RCAUser\\ZZ99.usr\" text \"old\"\nput \"e:\\RCAUser\\AA11.usr\" text \"old\"\n", R"(
click frmConfiguration.cmdRCAwriteRecorderID
expect box "Voxbridge - Configuration" "Recorder ID cleared."
expect nofile "e:\RCAUser\*.usr"
)"},
    {"AReadOnlyIdThatStaysIsNotReportedCleared", "RCA",
     "put \"e:\\RCAUser\\ZZ99.usr\" text \"old\"\nreadonly \"e:\\RCAUser\\ZZ99.usr\"\n", R"(
click frmConfiguration.cmdRCAwriteRecorderID
expect box "Voxbridge - Configuration" "The Recorder ID could not be cleared."
expect nobox "Voxbridge - Configuration" "Recorder ID cleared."
expect file "e:\RCAUser\ZZ99.usr" count 1
)"},
    {"AMissingTemplateKeepsTheOldId", "RCA",
     "put \"e:\\RCAUser\\ZZ99.usr\" text \"old\"\nremove \"C:\\Norvane\\Voxbridge\\RCA.txt\"\n", R"(
type frmConfiguration.txtRCArecorderID "AB12"
click frmConfiguration.cmdRCAwriteRecorderID
expect box "Voxbridge - Configuration" "An RCA recorder was not found at drive letter 'e' or the recorder is not connected."
expect file "e:\RCAUser\*.usr" count 1
expect file "e:\RCAUser\ZZ99.usr" size 3
)"},
    {"AFailedCopyKeepsTheOldId", "RCA", "put \"e:\\RCAUser\\ZZ99.usr\" text \"old\"\nfail \"e:\\RCAUser\" after 4\n",
     R"(
type frmConfiguration.txtRCArecorderID "AB12"
click frmConfiguration.cmdRCAwriteRecorderID
expect box "Voxbridge - Configuration" "An RCA recorder was not found at drive letter 'e' or the recorder is not connected."
expect file "e:\RCAUser\*.usr" count 1
expect file "e:\RCAUser\ZZ99.usr" size 3
)"},
    {"AnotherMakeIsRefused", "RCA", "put \"e:\\SYSTEM\\GHCONF.INI\" text \"\"\n", R"(
click frmConfiguration.cmdRCAreadRecorderID
expect box "Voxbridge - Configuration" "The recorder connected is not an RCA recorder."
)",
     true, false},
    {"NoRecorderAtAllGivesTheLongText", "RCA", "", R"(
click frmConfiguration.cmdRCAwriteRecorderID
expect box "Voxbridge - Configuration" "The Voxbridge does not see an RCA recorder connected.\n\n\rAn RCA recorder must contain a file named rcaDVM_setup.exe to be recoginized as an RCA recorder.\n\n\rIf it does not contain this file, make a text file called rcaDVM_setup.exe and place it on the recorder.  Then try again."
)",
     false},
    {"TypingIsCutAtTheFirstCharacterOutsideTheSet", "RCA", "", R"(
type frmConfiguration.txtRCArecorderID "a_1-"
expect text frmConfiguration.txtRCArecorderID "a_1"
)"},
    {"OlympusWriteMakesTheFolderAndTheMarker", "Olympus", "", R"(
type frmConfiguration.txtOlympusRecorderID "OL_1"
click frmConfiguration.cmdWriteToOlympus
expect box "Voxbridge - Configuration" "Recorder ID 'OL_1' successfully written to the Olympus recorder."
expect file "e:\VoiceRec\OL_1.usr" same "C:\Norvane\Voxbridge\Olympus.txt"
expect file "e:\VoiceRec\Olympus.txt" same "C:\Norvane\Voxbridge\Olympus.txt"
set frmConfiguration.txtOlympusRecorderID ""
click frmConfiguration.cmdWriteToOlympus
expect box "Voxbridge - Configuration" "Recorder ID cleared."
expect nofile "e:\VoiceRec\*.usr"
expect file "e:\VoiceRec\Olympus.txt"
)"},
    {"OlympusMarkerWithoutDssFolderIsNotFound", "Olympus",
     "sql \"UPDATE GeneralSettings SET OptImportPathA = 'e:\\DSS_FLDA'\"\nput \"e:\\VoiceRec\\Olympus.txt\" text \"m\"\nput \"e:\\VoiceRec\\OL11.usr\" text \"m\"\n",
     R"(
click frmConfiguration.cmdReadFromOlympus
expect box "Voxbridge - Configuration" "An Olympus recorder was not found at drive letter 'e' or the recorder is not connected."
expect text frmConfiguration.txtOlympusRecorderID ""
)",
     true, false},
    {"SanyoReadAndWrite", "Sanyo", "put \"e:\\VoiceRec\\SY01.usr\" text \"s\"\n", R"(
click frmConfiguration.cmdReadFromSanyo
expect text frmConfiguration.txtSanyoRecorderID "SY01"
set frmConfiguration.txtSanyoRecorderID "sy02"
click frmConfiguration.cmdWriteToSanyo
expect box "Voxbridge - Configuration" "Recorder ID 'SY02' successfully written to the Sanyo recorder."
expect file "e:\VoiceRec\*.usr" count 1
expect file "e:\VoiceRec\SY02.usr" same "C:\Norvane\Voxbridge\Sanyo.txt"
)"},
    {"SanyoWithoutAuthorFileIsAnotherMake", "Sanyo",
     "put \"e:\\VoiceRec\\SY01.usr\" text \"s\"\nput \"e:\\rcaDVM_setup.exe\" text \"x\"\n", R"(
click frmConfiguration.cmdWriteToSanyo
expect box "Voxbridge - Configuration" "The recorder connected is not a Sanyo recorder."
expect file "e:\VoiceRec\SY01.usr"
)",
     true, false},
};

// Googletest rejects duplicate names from this generator, so two rows with the same name would
// stop the test program.
INSTANTIATE_TEST_SUITE_P(Makes, RecorderIdTab, ::testing::ValuesIn(idCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A Philips recorder carries the file "philipsuser" in its root beside the ID folder
// "PhilipsUser"; no scenario step can lay both, so the drive's folder is seeded here.
TEST(PhilipsRecorderIdTab, WritesTheIdBesideTheMarkerFile) {
    // Declared first so that it is destroyed last and the folder outlives the run that works in
    // it.
    vb::test::TempDir work;
    // The scenario's drive e is the folder drives/e below the work folder.
    const auto root = work / "drives/e";
    std::filesystem::create_directories(root / "PhilipsUser");
    // The two names differ only in case, so this needs a file system that tells case apart. The
    // stream is a temporary, closed at the end of the statement, so the file is on disk before the
    // run begins.
    std::ofstream(root / "philipsuser") << "";
    // The previous ID: the read must show OLD1, and the count of 1 after the write shows that PH_2
    // replaced it and was not added beside it.
    std::ofstream(root / "PhilipsUser" / "OLD1.usr") << "old";
    std::ostringstream out;
    vb::scenario::RunOptions options;
    // Ties the run to the seeded folder; without it the script would start on a drive that lacks
    // these files.
    options.workFolder = work.path();
    auto outcome = vb::scenario::runScenarioText(recorder("Philips", "") + R"(
click frmConfiguration.cmdReadFromPhilips
expect text frmConfiguration.txtPhilipsRecorderID "OLD1"
set frmConfiguration.txtPhilipsRecorderID "ph_2"
click frmConfiguration.cmdWriteToPhilips
expect box "Voxbridge - Configuration" "Recorder ID 'PH_2' successfully written to the Philips recorder."
expect file "e:\PhilipsUser\*.usr" count 1
expect file "e:\PhilipsUser\PH_2.usr" same "C:\Norvane\Voxbridge\Philips.txt"
)",
                                                 options, out);
    EXPECT_EQ(outcome.exitCode(), 0) << out.str() << outcome.transcript;
}

}  // namespace
