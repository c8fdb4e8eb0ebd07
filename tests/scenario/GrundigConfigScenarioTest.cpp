// The Grundig Data tab's Read and Write of the recorder's GHConf.ini, its presets and its
// stored configurations: what each kind of file reads as, what a write leaves in the file, and
// the stored files' exact lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "assembly/Assemble.h"
#include "devices/GrundigConfigFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TabStrip.h"
#include "scenario/ScenarioText.h"
#include "support/ProgramHarness.h"

namespace {

// A Grundig recorder on drive e whose GHConf.ini holds `ini` (scenario escapes), the Toolbox
// open on the Grundig Data tab, every box answered OK.
std::string grundig(const std::string& ini, const std::string& settings = "") {
    // The settings text goes straight into the SET list after RecorderClearDelay, so it has to
    // begin with a comma, as in ", RecorderClearDelay = '3'". That example assigns the column a
    // second time, and the write test's timing expects the later value to hold. The ini text ends
    // up inside a quoted scenario string, so its own quotes must be written as \" and its line
    // ends as \r\n.
    return R"(drive e removable
install
sql "UPDATE GeneralSettings SET RecorderPath = 'e', RecorderClearDelay = '0')" +
           settings + R"("
put "e:\System\GHConf.ini" text ")" +
           ini + "\"\n" + vb::scenario::test::OpenGrundigDataTab;
}

// An empty result means that every expectation in the scenario held, so the tests compare with ""
// and a failing comparison prints what went wrong.
std::string run(const std::string& text) { return vb::scenario::test::scenarioFailures(text); }

// One GHConf.ini and what the editor must show after reading it. The name only labels a failure;
// ini uses the scenario's escapes, and the expectations are scenario lines run right after the
// read.
struct ReadCase {
    const char* name;
    const char* ini;
    const char* expectations;
};

// Modes 0, 1 and 2 read as Off, On and Auto. Off locks the list, On opens its entries, and Auto
// opens the option buttons beside the entries as well. In the full file TPMODE=2 therefore enables
// both TText3 and optPriority1, while WTMODE=1 enables WTText2 but not optWT1.
TEST(GrundigRead, EachFileReadsIntoTheEditorAsTheRecorderMeantIt) {
    // The cuts differ by list: a typist entry ends at its comma ("0 Low,extra" gives "0 Low"), a
    // worktype keeps it ("1 Letter, long"). Outer blanks go before the cut to 16 characters, so "
    // 2 Pool " becomes "2 Pool" while "1 High Priority Now!" keeps the blank that is its 16th
    // character. Section and key names match in either case. ABCDE,ABCDE yields five characters by
    // the length rule, yet the editor shows only four of them.
    const ReadCase cases[] = {
        {"a full file",
         R"([AUTHORLIST]\r\nNAME1=AB12,AB12\r\n[TYPISTLIST]\r\nNAME1=0 Low,extra\r\nNAME2=1 High Priority Now!\r\n)"
         R"([WORK_TYPE]\r\nNAME1=1 Letter, long\r\nNAME10=10 Last\r\n[GROUP]\r\nNAME3= 2 Pool \r\n)"
         R"([DEVICE]\r\nVA=1\r\nCONFERENCE=0\r\nTPMODE=2\r\nWTMODE=1\r\nGRMODE=0\r\nNRMODE=1\r\n)"
         R"(SERIALBARCODE=BC-0042\r\nVERSION=GH4010 V1 1234\r\n)",
         R"(expect text frmConfiguration.txtDigtaName "AB12"
expect text frmConfiguration.TText1 "0 Low"
expect text frmConfiguration.TText2 "1 High Priority "
expect text frmConfiguration.WTText1 "1 Letter, long"
expect text frmConfiguration.WTText10 "10 Last"
expect text frmConfiguration.GTText3 "2 Pool"
expect text frmConfiguration.comboPriorityOnOffAuto "Auto"
expect enabled frmConfiguration.TText3 1
expect enabled frmConfiguration.optPriority1 1
expect text frmConfiguration.comboWorktypeOnOffAuto "On"
expect enabled frmConfiguration.WTText2 1
expect enabled frmConfiguration.optWT1 0
expect text frmConfiguration.comboSecretaryOnOffAuto "Off"
expect enabled frmConfiguration.GTText1 0
expect text frmConfiguration.txtGrundigVA "1"
expect text frmConfiguration.txtGrundigSerialBarcode "BC-0042"
expect text frmConfiguration.lblGrundigVersionData "Ver 123.4"
expect visible frmConfiguration.lblGrundigVersionData 1
)"},
        {"an undoubled ID reads half", R"([authorlist]\r\nname1=AB12\r\n)",
         "expect text frmConfiguration.txtDigtaName \"AB\"\n"},
        {"a doubled ID of five", R"([AUTHORLIST]\r\nNAME1=ABCDE,ABCDE\r\n)",
         "expect text frmConfiguration.txtDigtaName \"ABCD\"\n"},
        {"a lower-case ID", R"([AUTHORLIST]\r\nNAME1=Ab12,Ab12\r\n)",
         "expect text frmConfiguration.txtDigtaName \"A\"\n"},
        {"an empty ID", R"([AUTHORLIST]\r\nNAME1=,\r\n)", "expect text frmConfiguration.txtDigtaName \"\"\n"},
        {"modes out of range, not numbers or missing stay Off",
         R"([DEVICE]\r\nTPMODE=3\r\nWTMODE=x\r\nVERSION=123456789012\r\n)",
         R"(expect text frmConfiguration.comboPriorityOnOffAuto "Off"
expect text frmConfiguration.comboWorktypeOnOffAuto "Off"
expect text frmConfiguration.comboSecretaryOnOffAuto "Off"
expect enabled frmConfiguration.TText1 0
expect text frmConfiguration.lblGrundigVersionData "Ver 12"
)"},
        {"an empty file", "", R"(expect text frmConfiguration.txtDigtaName ""
expect text frmConfiguration.lblGrundigVersionData "Ver "
expect visible frmConfiguration.frameGrundigConf 1
expect enabled frmConfiguration.tabConfiguration 1
)"},
    };
    // The editor holds a preset and an ID before each read: nothing of it may survive.
    for (const ReadCase& c : cases)
        EXPECT_EQ(run(grundig(c.ini) + R"(click frmConfiguration.DefaultMed
set frmConfiguration.txtDigtaName "ZZZZ"
click frmConfiguration.Read
wait 2s
expect nobox "Voxbridge - Configuration"
)" + c.expectations),
                  "")
            << c.name;
}

TEST(GrundigRead, TheKeysCountsAndTheVersionCaptionFollowTheFile) {
    // The file holds the ID twice with a comma between, so the ID's length is worked out from the
    // length of the whole value. The expected results fit (n - 1) / 2 with halves rounded to the
    // even number: 9 gives 4, 4 gives 1.5 and so 2, 6 gives 2.5 and so 2, 10 gives 4.5 and so 4.
    // Plain truncation would fail at 4, and rounding halves up would fail at 6.
    const int copied[] = {0, 1, 2, 4, 6, 8, 9, 10, 11};
    const long idLength[] = {0, 0, 0, 2, 2, 4, 4, 4, 5};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(vb::devices::RecorderIdLength(copied[i]), idLength[i]) << copied[i];
    // The caption takes what follows the first ten characters, whatever they are, and puts a point
    // after the third character of it: "1234" becomes "123.4". Exactly three characters still get
    // the point, fewer get none, and a value of nine characters leaves only "Ver ".
    EXPECT_EQ(vb::devices::GrundigVersionCaption("GH4010 V1 1234"), "Ver 123.4");
    EXPECT_EQ(vb::devices::GrundigVersionCaption("GH4010 V1 123"), "Ver 123.");
    EXPECT_EQ(vb::devices::GrundigVersionCaption("GH4010 V1 12"), "Ver 12");
    EXPECT_EQ(vb::devices::GrundigVersionCaption("GH4010 V1 1"), "Ver 1");
    EXPECT_EQ(vb::devices::GrundigVersionCaption("GH4010 V1"), "Ver ");
}

// The read has a pause during which the editor is hidden and closing is disabled. The drive goes
// away half a second into it, so a check made only at the click would miss the loss. The ID typed
// beforehand shows that a failed read still empties the editor, and the last two lines that the
// form is usable again.
TEST(GrundigRead, ARecorderPulledDuringThePauseGivesTheMessageAndAnEmptyEditor) {
    EXPECT_EQ(run(grundig(R"([AUTHORLIST]\r\nNAME1=AB12,AB12\r\n)") + R"(set frmConfiguration.txtDigtaName "ZZZZ"
click frmConfiguration.Read
wait 500ms
expect visible frmConfiguration.frameGrundigConf 0
expect text frmConfiguration.lblPleaseWaitGrundig "Reading from recorder, please wait..."
expect enabled frmConfiguration.mnuClose 0
unplug e
wait 2s
expect box "Voxbridge - Configuration" "A Grundig recorder was not found at drive letter 'e' or the recorder is not connected"
expect text frmConfiguration.txtDigtaName ""
expect visible frmConfiguration.frameGrundigConf 1
expect enabled frmConfiguration.mnuClose 1
)"),
              "");
}

// The wait notice lies behind the editor's place on the tab area, which the smaller frames of
// the other recorder tabs do not cover: it shows only while an operation hides the editor.
TEST(GrundigRead, TheWaitNoticeShowsOnlyWhileTheEditorIsHidden) {
    std::string steps = grundig(R"([AUTHORLIST]\r\nNAME1=AB12,AB12\r\n)");
    // Grundig Data stands at both ends of the list: the notice is checked on the way out and on
    // the way back, and the loop leaves the tab open that the Read below needs.
    for (const char* tab : {"Grundig Data", "Olympus", "Sanyo", "Philips", "RCA", "Grundig Data"})
        steps += std::string("choose frmConfiguration.tabConfiguration \"") + tab +
                 "\"\nexpect visible frmConfiguration.lblPleaseWaitGrundig 0\n";
    // Choosing Philips after the read covers the notice having been shown once: it must be hidden
    // again by then, because that tab's smaller frame would not cover it.
    EXPECT_EQ(run(steps + R"(click frmConfiguration.Read
wait 500ms
expect visible frmConfiguration.lblPleaseWaitGrundig 1
wait 2s
expect visible frmConfiguration.lblPleaseWaitGrundig 0
expect text frmConfiguration.txtDigtaName "AB12"
choose frmConfiguration.tabConfiguration "Philips"
expect visible frmConfiguration.lblPleaseWaitGrundig 0
)"),
              "");
}

// The clear delay of 3 seconds must really be waited: the write is still running after 3.5 seconds
// and finished by 4.5. The success box and the editor's return are expected only after that.
TEST(GrundigWrite, ChangesOnlyItsKeysWaitsTheClearDelayAndReportsDone) {
    // The recorder's own lines (a comment, an unknown section, spacing) stay byte for byte.
    const std::string before =
        R"(; written by the recorder\r\n[AUTHORLIST]\r\nNAME1=OLD1,OLD1\r\n\r\n[DEVICE]\r\nVA = 1 \r\nTPMODE=0\r\n)"
        R"(VERSION=GH4010 V1 1234\r\n[CUSTOM]\r\nKEEP=\"as is\"\r\n)";
    // Three rules give this text. A key that exists is replaced in its place (TPMODE=0 becomes 1),
    // a key missing from an existing section goes to that section's end (WTMODE and GRMODE after
    // VERSION, before [CUSTOM]), and a missing section is added at the end of the file. The ID is
    // written doubled, empty entries are written as empty keys, and "VA = 1 " keeps its spacing
    // because the write does not touch it.
    const std::string after =
        R"(; written by the recorder\r\n[AUTHORLIST]\r\nNAME1=AB12,AB12\r\n\r\n[DEVICE]\r\nVA = 1 \r\nTPMODE=1\r\n)"
        R"(VERSION=GH4010 V1 1234\r\nWTMODE=0\r\nGRMODE=1\r\n[CUSTOM]\r\nKEEP=\"as is\"\r\n[TYPISTLIST]\r\n)"
        R"(NAME1=0 Non Priority\r\nNAME2=1 High Priority\r\nNAME3=\r\n[WORK_TYPE]\r\nNAME1=1 WT1\r\nNAME2=2 WT2\r\n)"
        R"(NAME3=3 WT3\r\nNAME4=4 WT4\r\nNAME5=5 WT5\r\nNAME6=\r\nNAME7=\r\nNAME8=\r\nNAME9=\r\nNAME10=\r\n[GROUP]\r\n)"
        R"(NAME1=0 Any Tran\r\nNAME2=1 Tran901\r\nNAME3=2 Tran902\r\nNAME4=3 Tran903\r\nNAME5=4 Tran904\r\nNAME6=\r\n)"
        R"(NAME7=\r\nNAME8=\r\nNAME9=\r\nNAME10=\r\n)";
    EXPECT_EQ(run(grundig(before, ", RecorderClearDelay = '3'") + R"(put "C:\expected.ini" text ")" + after + R"("
click frmConfiguration.DefaultLegal
set frmConfiguration.txtDigtaName "AB12"
click frmConfiguration.Write
wait 3500ms
expect text frmConfiguration.lblPleaseWaitGrundig "Writing to recorder, please wait..."
expect visible frmConfiguration.frameGrundigConf 0
expect nobox "Voxbridge - Configuration"
wait 1s
expect box "Voxbridge - Configuration" "The configuration data has been written to the Grundig"
expect visible frmConfiguration.frameGrundigConf 1
expect file "e:\System\GHConf.ini" same "C:\expected.ini"
)"),
              "");
}

// A recorder's file holds Windows-1252: letters outside ASCII count as one character each in
// the cuts, and a Write puts every letter back in the recorder's code page.
TEST(GrundigReadThenWrite, KeepsEveryLetterOfAWindows1252File) {
    // Several entries sit right at the 16 character limit: "123456789012345ü" and "Sekretariat
    // Jörg" are exactly 16 long and must survive whole, whereas "Ärztebrief Müller 2" is cut to
    // "Ärztebrief Mülle". Counting UTF-8 bytes would cut all three too early, and the Ä in the
    // version would shift the caption by one place.
    const std::string file =
        R"([TYPISTLIST]\r\nNAME1=0 Dringend Ü,x\r\nNAME2=123456789012345ü\r\n[WORK_TYPE]\r\nNAME1=Ärztebrief Müller 2\r\n)"
        R"(NAME2=Brief für Café\r\n[GROUP]\r\nNAME1=Sekretariat Jörg\r\n[DEVICE]\r\nVERSION=GH4010 VÄ 1234\r\n)";
    // Used twice, after the first read and again after the write and second read, so both must
    // give the same entries.
    const std::string editor = R"(expect text frmConfiguration.TText1 "0 Dringend Ü"
expect text frmConfiguration.TText2 "123456789012345ü"
expect text frmConfiguration.WTText1 "Ärztebrief Mülle"
expect text frmConfiguration.WTText2 "Brief für Café"
expect text frmConfiguration.GTText1 "Sekretariat Jörg"
)";
    EXPECT_EQ(run(R"(drive e removable
install
sql "UPDATE GeneralSettings SET RecorderPath = 'e', RecorderClearDelay = '0'"
put "e:\System\GHConf.ini" cp1252 ")" +
                  file + "\"\n" + vb::scenario::test::OpenGrundigDataTab +
                  R"(click frmConfiguration.Read
wait 2s
)" + editor + R"(expect text frmConfiguration.lblGrundigVersionData "Ver 123.4"
click frmConfiguration.Write
wait 2s
expect box "Voxbridge - Configuration" "The configuration data has been written to the Grundig"
expect line "e:\System\GHConf.ini" 2 "NAME1=0 Dringend Ü"
expect line "e:\System\GHConf.ini" 3 "NAME2=123456789012345ü"
expect line "e:\System\GHConf.ini" 6 "NAME1=Ärztebrief Mülle"
expect line "e:\System\GHConf.ini" 7 "NAME2=Brief für Café"
click frmConfiguration.DefaultMed
click frmConfiguration.Read
wait 2s
)" + editor),
              "");
}

// Text typed into a mode box with set selects no list entry, and such a mode leaves its key in the
// file alone. The box is moved to On before the read, so the Auto seen afterwards comes from the
// TPMODE=2 still in the file; a value out of range there would have read as Off.
TEST(GrundigWrite, ATypedModeWritesNoModeKeyAndNoDelayWaitsNothing) {
    EXPECT_EQ(run(grundig(R"([DEVICE]\r\nTPMODE=2\r\n)") + R"(set frmConfiguration.comboPriorityOnOffAuto "Auto"
click frmConfiguration.Write
wait 1500ms
expect box "Voxbridge - Configuration" "The configuration data has been written to the Grundig"
choose frmConfiguration.comboPriorityOnOffAuto "On"
click frmConfiguration.Read
wait 2s
expect text frmConfiguration.comboPriorityOnOffAuto "Auto"
expect text frmConfiguration.comboWorktypeOnOffAuto "Off"
)"),
              "");
}

// The size of 31 is the untouched file: 14 bytes for the section line and 17 for the ID line, line
// ends included. A write that got through would have added the lists and modes and made it longer.
TEST(GrundigWrite, AReadOnlyFileIsReportedAndNotClaimedWritten) {
    EXPECT_EQ(run(R"(drive e removable
install
sql "UPDATE GeneralSettings SET RecorderPath = 'e', RecorderClearDelay = '0'"
put "e:\System\GHConf.ini" text "[AUTHORLIST]\r\nNAME1=OLD1,OLD1\r\n"
readonly "e:\System\GHConf.ini"
)" + std::string(vb::scenario::test::OpenGrundigDataTab) +
                  R"(set frmConfiguration.txtDigtaName "AB12"
click frmConfiguration.Write
wait 2s
expect box "Voxbridge - Configuration" "The configuration data could not be written to the Grundig"
expect nobox "Voxbridge - Configuration" "The configuration data has been written to the Grundig"
expect file "e:\System\GHConf.ini" size 31
expect visible frmConfiguration.frameGrundigConf 1
expect enabled frmConfiguration.tabConfiguration 1
)"),
              "");
}

// Here the drive is gone before the click, so the box is expected at once, with no wait for the
// pause, and the editor is in place again right after the refused Read.
TEST(GrundigWrite, NoRecorderAtTheLetter) {
    EXPECT_EQ(run(grundig("") + R"(unplug e
click frmConfiguration.Write
expect box "Voxbridge - Configuration" "A Grundig recorder was not found at drive letter 'e' or the recorder is not connected"
click frmConfiguration.Read
expect visible frmConfiguration.frameGrundigConf 1
)"),
              "");
}

// The user opens the Toolbox and then plugs the recorder in, as the polling rests while the
// Toolbox is open: the drive map file edited meanwhile is taken in by the tab itself.
TEST(GrundigRead, ARecorderPluggedInWhileTheToolboxIsOpenIsRead) {
    vb::test::ProgramHarness h;
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '0'");
    const auto recorder = h.root() / "recorder";
    // The folder and file names are in capitals here, unlike System\GHConf.ini in the scenarios,
    // so the read has to find the file whichever way it is spelled.
    vb::test::writeFile(recorder / "SYSTEM" / "GHCONF.INI", "[AUTHORLIST]\r\nNAME1=AB12,AB12\r\n");
    const auto map = h.root() / "drives.map";
    // Each call rewrites the whole map, so the line for drive c has to be repeated or that drive
    // would be lost. Unplugged, drive f keeps its line but has "absent" before the path.
    auto plugged = [&](bool in) {
        vb::test::writeFile(map, "c fixed " + (h.root() / "drives" / "c").string() + "\nf removable " +
                                     (in ? "" : "absent ") + recorder.string() + "\n");
    };
    // The map has to exist before the drives follow it, and f must be absent when the program
    // starts, or the test would not cover a recorder that arrives later.
    plugged(false);
    h.drives().follow(map);
    auto& program = h.program();
    vb::assembly::AddSubsystems(program);
    // Start-up must leave the program running; if it ended here, the form and control lookups
    // below would have nothing to work on.
    ASSERT_FALSE(h.runUntilEnd([&] { vb::assembly::StartProgram(program); }));
    ASSERT_TRUE(h.wait(6000));
    vb::test::control<vb::ui::CommandButton>(program, "frmMain", "cmdToolbox").userClick();
    ASSERT_TRUE(h.wait(1000));
    ASSERT_TRUE(vb::test::form(program, "frmConfiguration").isShown());
    vb::test::control<vb::ui::TabStrip>(program, "frmConfiguration", "tabConfiguration").userChoose("Grundig Data");
    h.answer("Voxbridge - Configuration", "OK");

    // From here on the test neither waits nor switches tabs, so the click on Read itself has to
    // notice the changed map.
    plugged(true);
    vb::test::control<vb::ui::CommandButton>(program, "frmConfiguration", "Read").userClick();
    // The text is compared directly after the click, which relies on userClick returning only when
    // the read, its pause included, is over.
    EXPECT_EQ(vb::test::control<vb::ui::TextBox>(program, "frmConfiguration", "txtDigtaName").text(), "AB12")
        << h.transcript();
}

}  // namespace

namespace {

// An ID is cut at its first character that is not allowed: "AB-1" leaves "AB" and "ab12" leaves
// nothing. A percent sign passes in first place ("%A_9") but cuts in third ("AB%1"). Each list
// follows its own mode, so choosing On for the priorities leaves WTText1 locked, and a mode typed
// with set instead of chosen unlocks nothing.
TEST(GrundigEditor, TheIdRuleAndEachListsModeDecideWhatCanBeTyped) {
    EXPECT_EQ(run(grundig("") + R"S(set frmConfiguration.txtDigtaName "ab12"
expect text frmConfiguration.txtDigtaName ""
type frmConfiguration.txtDigtaName "%A_9"
expect text frmConfiguration.txtDigtaName "%A_9"
set frmConfiguration.txtDigtaName "AB%1"
expect text frmConfiguration.txtDigtaName "AB"
set frmConfiguration.txtDigtaName "AB-1"
expect text frmConfiguration.txtDigtaName "AB"
expect enabled frmConfiguration.TText1 0
expect enabled frmConfiguration.optPriority1 0
choose frmConfiguration.comboPriorityOnOffAuto "On"
expect enabled frmConfiguration.TText3 1
expect enabled frmConfiguration.optPriority1 0
expect enabled frmConfiguration.WTText1 0
choose frmConfiguration.comboPriorityOnOffAuto "Auto"
expect enabled frmConfiguration.optPriority1 1
choose frmConfiguration.comboPriorityOnOffAuto "Off"
expect enabled frmConfiguration.TText1 0
expect enabled frmConfiguration.optPriority1 0
set frmConfiguration.comboSecretaryOnOffAuto "Auto"
expect enabled frmConfiguration.GTText1 0
choose frmConfiguration.comboWorktypeOnOffAuto "On"
set frmConfiguration.WTText1 "12345678901234567890"
expect text frmConfiguration.WTText1 "1234567890123456"
)S"),
              "");
}

}  // namespace

namespace {

// The 27 lines of a stored configuration, as a scenario's put spells them.
std::string storedFile(const std::string& name, const std::string& modes, const std::string& tail = "") {
    // The 23 entries in file order: 3 typists, 10 worktypes and 10 groups, with empty strings for
    // unused places. With the name and three modes they make up the 27 lines, so adding or
    // dropping one here shifts all that follow.
    const char* const legal[] = {"0 Non Priority",
                                 "1 High Priority",
                                 "",
                                 "1 WT1",
                                 "2 WT2",
                                 "3 WT3",
                                 "4 WT4",
                                 "5 WT5",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "0 Any Tran",
                                 "1 Tran901",
                                 "2 Tran902",
                                 "3 Tran903",
                                 "4 Tran904",
                                 "",
                                 "",
                                 "",
                                 "",
                                 ""};
    // The escaping is double: the C++ literal yields \" and \r\n as visible characters, which the
    // scenario then turns into a quote and a line end in the file. In this string a line end is
    // therefore four characters long.
    std::string s = "\\\"" + name + "\\\"\\r\\n";
    int entry = 0;
    for (int line = 2; line <= 27; ++line) {
        const bool mode = line == 2 || line == 6 || line == 17;
        // The entry index moves on only for lines that are not modes, so the 26 passes use exactly
        // the 23 entries.
        const std::string v = mode ? std::string(1, modes[line == 2 ? 0 : line == 6 ? 1 : 2]) : legal[entry++];
        // An x in modes stands for a typed mode, stored as -1, which one character could not
        // spell. No list entry is a bare x, so only modes are replaced.
        s += "\\\"" + (v == "x" ? std::string("-1") : v) + "\\\"\\r\\n";
    }
    return s + tail;
}

// The recorder's ID is not part of a stored configuration: the expected file has no line for it,
// and the CD34 entered before the recall is still there afterwards. A successful store also moves
// the typed name onto the recall button and empties the name box.
TEST(GrundigStore, StoreWritesTheExactLinesAndRecallBringsThemBack) {
    EXPECT_EQ(run(grundig("") + "put \"C:\\expected.txt\" text \"" + storedFile("Legal1", "101") + "\"\n" + R"(
click frmConfiguration.DefaultLegal
set frmConfiguration.txtDigtaName "AB12"
type frmConfiguration.txtCustom1Name "Legal1"
click frmConfiguration.cmdStoreCustom1
expect file "C:\Norvane\Voxbridge\GrundigStore1.txt" same "C:\expected.txt"
expect text frmConfiguration.cmdRecallCustom1 "Legal1"
expect enabled frmConfiguration.cmdRecallCustom1 1
expect text frmConfiguration.txtCustom1Name ""
click frmConfiguration.DefaultClear
expect text frmConfiguration.txtDigtaName ""
expect text frmConfiguration.GTText5 ""
set frmConfiguration.txtDigtaName "CD34"
click frmConfiguration.cmdRecallCustom1
expect text frmConfiguration.GTText5 "4 Tran904"
expect text frmConfiguration.TText2 "1 High Priority"
expect text frmConfiguration.comboPriorityOnOffAuto "On"
expect text frmConfiguration.comboWorktypeOnOffAuto "Off"
expect text frmConfiguration.comboSecretaryOnOffAuto "On"
expect enabled frmConfiguration.GTText1 1
expect text frmConfiguration.txtDigtaName "CD34"
)"),
              "");
}

// The On seen after the recall is what DefaultMed left, since a stored -1 does not touch the mode
// box, while the entries of that list are still taken from the file. The store is made without a
// name, and the recall button is enabled all the same with an empty caption.
TEST(GrundigStore, ATypedModeIsStoredAsMinusOneAndRecalledAsNoChange) {
    EXPECT_EQ(run(grundig("") + "put \"C:\\expected.txt\" text \"" + storedFile("", "1x0") + "\"\n" + R"(
click frmConfiguration.DefaultLegal
set frmConfiguration.comboWorktypeOnOffAuto "Auto"
choose frmConfiguration.comboSecretaryOnOffAuto "Off"
click frmConfiguration.cmdStoreCustom2
expect file "C:\Norvane\Voxbridge\GrundigStore2.txt" same "C:\expected.txt"
expect enabled frmConfiguration.cmdRecallCustom2 1
expect text frmConfiguration.cmdRecallCustom2 ""
click frmConfiguration.DefaultMed
click frmConfiguration.cmdRecallCustom2
expect text frmConfiguration.comboWorktypeOnOffAuto "On"
expect text frmConfiguration.WTText1 "1 WT1"
)"),
              "");
}

TEST(GrundigStore, ShortAndLongFilesRecallAsFarAsTheyGo) {
    std::string seventeen;  // name, the priority list, the worktype list and the exc/asg mode
    {
        const std::string full = storedFile("Short", "212");
        std::size_t at = 0;
        for (int line = 0; line < 17; ++line) at = full.find("\\r\\n", at) + 4;
        seventeen = full.substr(0, at);
    }
    EXPECT_EQ(run(grundig("") + "put \"C:\\Norvane\\Voxbridge\\GrundigStore3.txt\" text \"" + seventeen + "\"\n" +
                  "put \"C:\\Norvane\\Voxbridge\\GrundigStore1.txt\" text \"" +
                  storedFile("Long", "111", "\\\"extra\\\"\\r\\n\\\"lines\\\"\\r\\n\\\"here\\\"\\r\\n") + "\"\n" + R"(
choose frmConfiguration.tabConfiguration "Settings"
choose frmConfigurationB.tabConfiguration "Grundig Data"
expect enabled frmConfiguration.cmdRecallCustom3 1
expect text frmConfiguration.cmdRecallCustom3 "Short"
expect text frmConfiguration.cmdRecallCustom1 "Long"
expect text frmConfiguration.WTText1 ""
choose frmConfiguration.comboSecretaryOnOffAuto "On"
set frmConfiguration.GTText1 "kept"
click frmConfiguration.cmdRecallCustom3
expect text frmConfiguration.comboPriorityOnOffAuto "Auto"
expect text frmConfiguration.WTText5 "5 WT5"
expect text frmConfiguration.comboSecretaryOnOffAuto "Auto"
expect text frmConfiguration.GTText1 "kept"
click frmConfiguration.cmdRecallCustom1
expect text frmConfiguration.GTText1 "0 Any Tran"
expect text frmConfiguration.GTText10 ""
)"),
              "");
}

TEST(GrundigStore, AFailedOrRefusedStoreKeepsTheOldFileButtonAndName) {
    // The same text is put twice: once as the stored file that the program may not overwrite, and
    // once as a copy to compare it with afterwards.
    const std::string old = storedFile("Old", "000");
    // The two refusals differ. A read-only target fails on writing, and the old content, the
    // caption and the newly typed name must all remain, so the user can try again. A value with a
    // double quote is refused by naming its field, here GTText2 as "Exc/Asg 2", and neither a file
    // nor an enabled button may result. Quotes enclose each stored value, so one inside a value
    // would be ambiguous.
    EXPECT_EQ(run(grundig("") + "put \"C:\\Norvane\\Voxbridge\\GrundigStore1.txt\" text \"" + old + "\"\n" +
                  "put \"C:\\old.txt\" text \"" + old + "\"\n" + R"(readonly "C:\Norvane\Voxbridge\GrundigStore1.txt"
choose frmConfiguration.tabConfiguration "Settings"
choose frmConfigurationB.tabConfiguration "Grundig Data"
click frmConfiguration.DefaultLegal
type frmConfiguration.txtCustom1Name "New"
click frmConfiguration.cmdStoreCustom1
expect box "Voxbridge - Configuration" "The configuration could not be stored."
expect file "C:\Norvane\Voxbridge\GrundigStore1.txt" same "C:\old.txt"
expect text frmConfiguration.cmdRecallCustom1 "Old"
expect text frmConfiguration.txtCustom1Name "New"
set frmConfiguration.GTText2 "2 \"big\" one"
click frmConfiguration.cmdStoreCustom2
expect box "Voxbridge - Configuration" "A value holding a double quote cannot be stored: Exc/Asg 2"
expect nofile "C:\Norvane\Voxbridge\GrundigStore2.txt"
expect enabled frmConfiguration.cmdRecallCustom2 0
)"),
              "");
}

}  // namespace
