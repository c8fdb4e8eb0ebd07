// The Upgrade button of the Grundig Data tab: the question naming the version on offer, the two
// firmware files placed whole in the recorder's System folder or not at all.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "devices/FirmwareUpgrade.h"
#include "scenario/ScenarioText.h"

namespace {

// A Grundig recorder on drive e, the installed firmware files, the Toolbox on the Grundig Data
// tab; every box of the Toolbox answered OK unless a case says otherwise.
std::string grundig(const std::string& installed, bool bothFiles = true) {
    // GHConf.ini is the only file in the System folder at first, which the counts below rest on: 1
    // means nothing was placed, 3 means both firmware files and no temporary. `installed` has to
    // be whole steps, each ending its line, since the steps that open the tab follow it directly.
    // Without `bothFiles` only gh4010.hex is left out; updatelo.hex is still there.
    return std::string(R"(drive e removable
install
sql "UPDATE GeneralSettings SET RecorderPath = 'e'"
put "e:\System\GHConf.ini" text "[DEVICE]\r\n"
put "C:\Norvane\Voxbridge\FirmwareUpgrade\updatelo.hex" bytes 300
)") + (bothFiles ? "put \"C:\\Norvane\\Voxbridge\\FirmwareUpgrade\\gh4010.hex\" bytes 5000\n" : "") +
           installed + vb::scenario::test::OpenGrundigDataTab;
}

// An empty result is a pass, so a comparison with "" prints the failures themselves.
std::string run(const std::string& text) { return vb::scenario::test::scenarioFailures(text); }

// As a scenario writes it, line breaks spelt out.
const char* const Success =
    R"(The upgrade files have been copied to the Grundig recorder\n\n\rBefore writing a new configuration to the )"
    "recorder, proceed to upgrade it by disconnecting it and cycling it's power off then on";

// Each click needs its own "Yes once", as the first is used up by the first question. The count is
// still 3 after the second round, so the files were replaced and not added beside the old ones.
TEST(FirmwareUpgrade, YesPlacesBothFilesWholeAndTwiceReplacesThem) {
    // The question shows "V1.05": the blanks before it are dropped and the field ends at the
    // comma, so "build 7" is not part of it.
    EXPECT_EQ(run(grundig("put \"C:\\Norvane\\Voxbridge\\FirmwareUpgrade\\FirmwareUpgradeRevision.txt\" text "
                          "\"  V1.05, build 7\\r\\n\"\n") +
                  R"(answer "Voxbridge - Configuration" Yes once
click frmConfiguration.cmdUpgrade
wait 2s
expect box "Voxbridge - Configuration" "Do you want to upgrade the firmware in your Grundig to version V1.05"
expect file "e:\System\updatelo.hex" same "C:\Norvane\Voxbridge\FirmwareUpgrade\updatelo.hex"
expect file "e:\System\gh4010.hex" same "C:\Norvane\Voxbridge\FirmwareUpgrade\gh4010.hex"
expect file "e:\System\*" count 3
expect visible frmConfiguration.frameGrundigConf 1
expect enabled frmConfiguration.tabConfiguration 1
answer "Voxbridge - Configuration" Yes once
click frmConfiguration.cmdUpgrade
wait 2s
expect file "e:\System\*" count 3
expect transcript "*file+ e:\System\gh4010.hex"
)" + "expect box \"Voxbridge - Configuration\" \"" +
                  Success + "\"\n"),
              "");
}

TEST(FirmwareUpgrade, TheBusyDisplayHidesTheEditorAndLocksTheTabsForTheSecond) {
    // The checks at 500 ms meet the form while it is busy. The OK comes only after 3 s, and the
    // last checks at 5.5 s are past it.
    EXPECT_EQ(run(grundig("") + R"(answer "Voxbridge - Configuration" Yes once
answer "Voxbridge - Configuration" OK after 3s
click frmConfiguration.cmdUpgrade
wait 500ms
expect visible frmConfiguration.frameGrundigConf 0
expect visible frmConfiguration.lblPleaseWaitGrundig 1
expect text frmConfiguration.lblPleaseWaitGrundig "Writing to recorder, please wait..."
expect enabled frmConfiguration.tabConfiguration 0
expect enabled frmConfiguration.mnuClose 0
wait 5s
expect visible frmConfiguration.frameGrundigConf 1
expect enabled frmConfiguration.mnuClose 1
)"),
              "");
}

// No revision file is installed here, so the question names the version as "(unknown)". The count
// of 1 would also catch a temporary such as ".gh4010.hex.part", which "*.hex" does not match.
TEST(FirmwareUpgrade, NoOrCancelChangesNothing) {
    for (const char* answer : {"No", "Cancel"}) {
        // The delimiter S is needed because the text holds "(unknown)" followed by a quote, which
        // would end a plain raw string there.
        EXPECT_EQ(run(grundig("") + "answer \"Voxbridge - Configuration\" " + answer + R"S( once
click frmConfiguration.cmdUpgrade
expect box "Voxbridge - Configuration" "Do you want to upgrade the firmware in your Grundig to version (unknown)"
expect nofile "e:\System\*.hex"
expect file "e:\System\*" count 1
expect visible frmConfiguration.frameGrundigConf 1
)S"),
                  "")
            << answer;
    }
}

// updatelo.hex is present, so the check for no .hex file shows that one file is not placed without
// the other.
TEST(FirmwareUpgrade, AMissingFirmwareFileAsksNothing) {
    // Only OK is scripted, so a question would fail the run.
    EXPECT_EQ(run(grundig("", false) + R"(
click frmConfiguration.cmdUpgrade
expect box "Voxbridge - Configuration" "The upgrade folder or one or more of the upgrade files could not be found"
expect nofile "e:\System\*.hex"
)"),
              "");
}

TEST(FirmwareUpgrade, ASecondCopyThatFailsPlacesNeitherFileAndLeavesNoTemporary) {
    // The copy of gh4010.hex stops at 1000 of its 5000 bytes, under its temporary name. The one
    // file left must be GHConf.ini, so updatelo.hex was not left behind alone.
    EXPECT_EQ(run(grundig("") + R"(fail "e:\System\.gh4010.hex.part" after 1000
answer "Voxbridge - Configuration" Yes once
click frmConfiguration.cmdUpgrade
wait 2s
expect box "Voxbridge - Configuration" "The upgrade files could not be written to the Grundig recorder"
expect file "e:\System\*" count 1
expect file "e:\System\GHConf.ini"
expect visible frmConfiguration.frameGrundigConf 1
expect enabled frmConfiguration.tabConfiguration 1
)"),
              "");
}

TEST(FirmwareUpgrade, ARecorderPulledWhileTheQuestionIsOpenGetsNothing) {
    // The recorder goes at 2 s and the Yes comes at 5 s, so its presence has to be checked again
    // after the answer. It is plugged in again so that the last check looks at the recorder's own
    // folder.
    EXPECT_EQ(run(grundig("") + R"(answer "Voxbridge - Configuration" Yes once after 5s
click frmConfiguration.cmdUpgrade
wait 2s
unplug e
wait 10s
expect box "Voxbridge - Configuration" "A Grundig recorder was not found at drive letter 'e' or the recorder is not connected"
expect visible frmConfiguration.frameGrundigConf 1
plug e
expect nofile "e:\System\*.hex"
)"),
              "");
}

TEST(FirmwareUpgrade, AnEmptyDriveLetterFindsNoRecorder) {
    // The recorder stays on drive e and only the field on the Settings tab is emptied. No Yes is
    // scripted, as the refusal comes before the question.
    EXPECT_EQ(run(grundig("") + R"(choose frmConfiguration.tabConfiguration "Settings"
set frmConfigurationB.txtDigitalRoamlinePath ""
choose frmConfigurationB.tabConfiguration "Grundig Data"
click frmConfiguration.cmdUpgrade
expect box "Voxbridge - Configuration" "A Grundig recorder was not found at drive letter '' or the recorder is not connected"
)"),
              "");
}

TEST(FirmwareUpgrade, TheRevisionFilesFirstFieldIsTheVersion) {
    // A comma inside quotes belongs to the field and the quotes are dropped. An empty first line
    // gives an empty version; the 9.9 on the line after it is not taken instead.
    struct Case {
        const char* text;
        const char* version;
    } cases[] = {
        {"2.10,2026-01-01\r\nsecond line", "2.10"},
        {"\"Rev 3, final\",x", "Rev 3, final"},
        {"   4.2\r\n", "4.2"},
        {"7.1", "7.1"},
        {"", ""},
        {"\r\n9.9", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(vb::devices::FirstField(c.text), c.version) << c.text;
}

}  // namespace
