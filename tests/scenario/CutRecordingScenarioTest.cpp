// A recording cut short on its way (a copy that stopped, a card pulled while it was written) is
// a failed conversion: the real 16 kHz recording less its last 1,302 bytes, whose header's
// whole seconds it still fills, goes to DssConversionErrorFiles and is not delivered; the
// whole recording beside it is delivered as its reference decode.
#include <gtest/gtest.h>

#include "ScenarioText.h"
#include "support/MakeDss.h"
#include "support/TestSupport.h"

namespace {

TEST(CutRecording, GoesToTheConversionErrorsAndTheWholeOneIsDelivered) {
    vb::test::TempDir fixtures;
    const auto whole = vb::test::fixturesDir() / "grundig-sample.dss";
    vb::test::writeTruncated(whole, fixtures / "cut.dss", 8426);
    for (const char* name : {"grundig-sample.dss", "grundig-sample-16k.wav"})
        vb::test::writeFile(fixtures / name, vb::test::readFile(vb::test::fixturesDir() / name));

    const char* const road = R"(
drive f removable
install
clock 2026-12-15 09:00:00
sql "UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '0'"
sql "UPDATE Authors SET RecorderID = 'KT05', AuthorID = '1234', AuthorLastName = 'Smith', DefaultExportPath = 'C:\Typing', DefaultConversionStatus = 'wav', DefaultWavConvMode = '16', GrundigData = 'Y' WHERE NumericSorter = 1"
mkdir "C:\Typing"
put "f:\dss\KT050001.DSS" fixture cut.dss
put "f:\dss\KT050002.DSS" fixture grundig-sample.dss
start
wait 6s
plug f
wait 40s
unplug f
wait 5m
expect file "C:\Norvane\Voxbridge\BackupDictations\DssConversionErrorFiles\KT050001121526??????.dss" count 1 same cut.dss
expect nofile "C:\Norvane\Voxbridge\BackupDictations\OriginalFiles\KT050001*"
expect file "C:\Typing\*.*" count 1
expect file "C:\Typing\KT050002 12 15 2026 9 0 *.wav" count 1 wav 16000 same grundig-sample-16k.wav
expect empty "C:\Norvane\Voxbridge\PendingProcessing"
expect empty "C:\Norvane\Voxbridge\PendingTransport"
expect status "Idle"
)";
    std::ostringstream out;
    const auto outcome = vb::scenario::runScenarioText(road, {fixtures.path(), {}}, out);
    EXPECT_EQ(outcome.exitCode(), 0) << out.str() << outcome.transcript;
}

}  // namespace
