// A recorder pulled out in the middle of an import, in each slot that copies off it: the
// dictations copied before the pull are imported, the import stops at the one it was copying
// (a dictation that is gone is no dictation another program holds), and the next plug takes
// the rest, each dictation once.
#include <gtest/gtest.h>

#include <string>

#include "ScenarioText.h"

namespace {

struct Slot {
    const char* name;
    const char* recorder;   // set-up steps: the recorder's marker and ID file
    const char* dictation;  // the path of its four dictations, "#" standing for 1 to 4
    const char* fixture;
    const char* left;       // the recorder's dictations, as a pattern
    const char* originals;  // their untouched copies in the original-files folder
};

const Slot Slots[] = {
    {"an Olympus recorder's import folder",
     R"(sql "UPDATE GeneralSettings SET OptImportPathA = 'e:\DSS_FLDA'"
put "f:\VoiceRec\KT05.usr" text ""
)",
     "f:\\DSS_FLDA\\DW_A000#.dss", "sp-5s.dss", "f:\\DSS_FLDA\\*.dss", "KT05000?121626??????_1.dss"},
    {"a Philips recorder, one dictation a turn", R"(put "f:\PhilipsUser\KT05.usr" text ""
)",
     "f:\\DPM0000#.DSS", "sp-5s.dss", "f:\\*.dss", "KT050000?121626??????.dss"},
    {"a Sanyo recorder, through the buffer",
     R"(put "f:\VoiceRec\AUTHOR.ST1" bytes 16
put "f:\VoiceRec\KT05.usr" text ""
mkdir "f:\VoiceRec\Alarm"
mkdir "f:\VoiceRec\Author01\Lecture"
mkdir "f:\VoiceRec\Author01\Others"
)",
     "f:\\VoiceRec\\Author01\\Business\\VN00000#.WAV", "grundig-sample-16k.wav",
     "f:\\VoiceRec\\Author01\\Business\\*.wav", "KT0500?121626??????.wav"},
};

std::string fourDictations(const Slot& slot) {
    std::string steps;
    for (char n = '1'; n <= '4'; ++n) {
        std::string path = slot.dictation;
        path[path.find('#')] = n;
        steps += "put \"" + path + "\" fixture " + slot.fixture + "\n";
    }
    return steps;
}

TEST(RecorderPulled, TheImportStopsAtTheDictationItWasCopyingAndTheNextPlugTakesTheRest) {
    for (const Slot& slot : Slots) {
        const std::string originals =
            std::string("C:\\Norvane\\Voxbridge\\BackupDictations\\OriginalFiles\\") + slot.originals;
        const std::string text = std::string(R"(drive f removable
install
clock 2026-12-16 09:00:00
sql "UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '1'"
sql "UPDATE Authors SET RecorderID = 'KT05', AuthorID = '1234', AuthorLastName = 'Smith', DefaultExportPath = 'C:\Typing', DefaultConversionStatus = 'dss' WHERE NumericSorter = 1"
mkdir "C:\Typing"
)") + slot.recorder + fourDictations(slot) +
                                 R"(start
wait 5s
unplug f after 2
plug f
wait 30s
expect status "Idle"
expect file ")" + originals + R"(" count 2
expect notranscript "another program is using it"
expect notranscript "progress Processing KT05*"
expect notranscript "progress Transporting KT05*"
plug f
expect file ")" + slot.left + R"(" count 2
wait 40s
expect status "Disconnect"
expect nofile ")" + slot.left + R"("
unplug f
wait 30s
expect status "Idle"
expect file ")" + originals + R"(" count 4
expect empty "C:\Norvane\Voxbridge\PendingProcessing"
expect running
)";
        EXPECT_EQ(vb::scenario::test::scenarioFailures(text), "") << slot.name;
    }
}

}  // namespace
