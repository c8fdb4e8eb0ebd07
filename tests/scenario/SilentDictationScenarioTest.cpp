// Dictations that hold nothing but silence: a DSS file whose frames are all zero bytes (SP)
// or all 0xFF (LP, erased flash) decodes to exact zeros throughout. Such a conversion fails:
// the original goes to DssConversionErrorFiles, nothing is delivered, and a recording beside
// them is delivered as usual.
#include <gtest/gtest.h>

#include "ScenarioText.h"
#include "support/MakeDss.h"
#include "support/TestSupport.h"

namespace {

TEST(SilentDictation, AllZeroAndErasedFramesAreFailedConversions) {
    vb::test::TempDir fixtures;
    const auto sample = [](const char* name) { return vb::test::readFile(vb::test::fixturesDir() / name); };
    vb::test::writeFile(fixtures / "silent-sp.dss", vb::test::withFramesFilled(sample("sp-5s.dss"), 0x00));
    vb::test::writeFile(fixtures / "erased-lp.dss", vb::test::withFramesFilled(sample("lp-5s.dss"), 0xFF));
    vb::test::writeFile(fixtures / "sp-5s.dss", sample("sp-5s.dss"));

    const char* const road = R"(
drive f removable
install
clock 2026-12-15 10:20:00
sql "UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '0'"
sql "UPDATE Authors SET RecorderID = 'KT05', AuthorID = '1234', AuthorLastName = 'Smith', DefaultExportPath = 'C:\Typing', DefaultConversionStatus = 'gN4', DefaultWavConvMode = '8' WHERE NumericSorter = 1"
mkdir "C:\Typing"
put "f:\dss\KT050001.DSS" fixture silent-sp.dss
put "f:\dss\KT050002.DSS" fixture erased-lp.dss
put "f:\dss\KT050003.DSS" fixture sp-5s.dss
start
wait 5s
plug f
wait 20s
unplug f
wait 1m
expect file "C:\Norvane\Voxbridge\BackupDictations\DssConversionErrorFiles\KT050001121526??????.dss" count 1 same silent-sp.dss
expect file "C:\Norvane\Voxbridge\BackupDictations\DssConversionErrorFiles\KT050002121526??????.dss" count 1 same erased-lp.dss
expect nofile "C:\Norvane\Voxbridge\BackupDictations\OriginalFiles\KT050001*"
expect nofile "C:\Norvane\Voxbridge\BackupDictations\OriginalFiles\KT050002*"
expect file "C:\Typing\*.gN4" count 1 wav 8000
expect empty "C:\Norvane\Voxbridge\PendingProcessing"
expect empty "C:\Norvane\Voxbridge\PendingTransport"
expect status "Idle"
)";
    std::ostringstream out;
    const auto outcome = vb::scenario::runScenarioText(road, {fixtures.path(), {}}, out);
    EXPECT_EQ(outcome.exitCode(), 0) << out.str() << outcome.transcript;
}

}  // namespace
