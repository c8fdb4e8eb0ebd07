// A new recorder of each make gets its author's ID from the Toolbox, and the next import takes
// its dictations under the author with that ID: the recorder's old ID file is replaced, and the
// dictation is queued for the author's own destination.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scenario/ScenarioRunner.h"
#include "support/TestSupport.h"

namespace {

struct Road {
    const char* make;
    const char* tab;
    const char* box;
    const char* write;
    const char* settings;  // extra GeneralSettings assignments
    const char* format;    // the author's export format
    const char* layout;    // the recorder as it arrives, with the ID of its previous owner
    const char* idFile;    // where the new ID lands
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.make; }

class RecorderIdRoad : public ::testing::TestWithParam<Road> {};

TEST_P(RecorderIdRoad, TheNextImportTakesTheDictationsUnderTheNewId) {
    const Road& r = GetParam();
    vb::test::TempDir work;
    if (std::string(r.make) == "Philips") {
        // Its marker file beside the ID folder of the same name in another case: no scenario
        // step can lay both.
        std::filesystem::create_directories(work / "drives/f/PhilipsUser");
        std::ofstream(work / "drives/f/philipsuser") << "";
    }
    const std::string text = std::string(R"(drive f removable
install
clock 2026-12-15 10:00:00
sql "UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '0')") +
                             r.settings + R"("
sql "UPDATE Authors SET RecorderID = 'KATE', AuthorID = '61', AuthorLastName = 'Kent', DefaultExportPath = 'C:\Typing', DefaultConversionStatus = ')" +
                             r.format + R"(', DefaultWavConvMode = '8' WHERE NumericSorter = 1"
)" + r.layout + R"(start
wait 6s
click frmMain.cmdToolbox
choose frmConfiguration.tabConfiguration ")" +
                             r.tab + R"("
answer "Voxbridge - Configuration" OK
plug f
wait 2s
type frmConfiguration.)" + r.box +
                             R"( "kate"
click frmConfiguration.)" + r.write +
                             R"(
expect box "Voxbridge - Configuration" "Recorder ID 'KATE' successfully written to the )" +
                             r.make + R"( recorder."
expect file ")" + r.idFile + R"(" same "C:\Norvane\Voxbridge\)" +
                             r.make + R"(.txt"
expect nofile "f:\*\OLD1.usr"
click frmConfiguration.mnuClose
wait 5s
unplug f
wait 3s
plug f
wait 40s
expect file "C:\Norvane\Voxbridge\BackupDictations\OriginalFiles\KATE*" count 1
unplug f
wait 10s
expect file "C:\Norvane\Voxbridge\PendingTransport\C;`Typing=KATE*" count 1
)";
    std::ostringstream out;
    vb::scenario::RunOptions options;
    options.workFolder = work.path();
    auto outcome = vb::scenario::runScenarioText(text, options, out);
    EXPECT_EQ(outcome.exitCode(), 0) << out.str() << outcome.transcript;
}

const Road roads[] = {
    {"RCA", "RCA", "txtRCArecorderID", "cmdRCAwriteRecorderID", ", OptImportPathA = 'e:\\Anything'", "RCA",
     "put \"f:\\rcaDVM_setup.exe\" bytes 10\nput \"f:\\RCAUser\\OLD1.usr\" text \"\"\n"
     "put \"f:\\A\\REC00008.voc\" bytes 5000\n",
     "f:\\RCAUser\\KATE.usr"},
    {"Olympus", "Olympus", "txtOlympusRecorderID", "cmdWriteToOlympus", ", OptImportPathA = 'e:\\DSS_FLDA'", "wav",
     "put \"f:\\VoiceRec\\OLD1.usr\" text \"\"\nput \"f:\\DSS_FLDA\\DW_A0014.dss\" fixture sp-5s.dss\n",
     "f:\\VoiceRec\\KATE.usr"},
    {"Philips", "Philips", "txtPhilipsRecorderID", "cmdWriteToPhilips", "", "dss",
     "put \"f:\\PhilipsUser\\OLD1.usr\" text \"\"\nput \"f:\\DPM00001.DSS\" fixture sp-5s.dss\n",
     "f:\\PhilipsUser\\KATE.usr"},
    {"Sanyo", "Sanyo", "txtSanyoRecorderID", "cmdWriteToSanyo", "", "wav",
     "put \"f:\\VoiceRec\\AUTHOR.ST1\" bytes 16\nput \"f:\\VoiceRec\\OLD1.usr\" text \"\"\n"
     "put \"f:\\VoiceRec\\Author01\\Business\\VN000012.WAV\" fixture grundig-sample-16k.wav\n"
     "mkdir \"f:\\VoiceRec\\Alarm\"\nmkdir \"f:\\VoiceRec\\Author01\\Lecture\"\nmkdir \"f:\\VoiceRec\\Author01\\Others\"\n",
     "f:\\VoiceRec\\KATE.usr"},
};

INSTANTIATE_TEST_SUITE_P(Makes, RecorderIdRoad, ::testing::ValuesIn(roads),
                         [](const auto& info) { return std::string(info.param.make); });

}  // namespace
