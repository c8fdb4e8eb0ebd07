#include "scenario/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vb::scenario;

namespace {
struct Ran {
    RunOutcome outcome;
    std::string output;
};
Ran run(const std::string& text) {
    std::ostringstream out;
    Ran r{runScenarioText(text, {}, out), ""};
    r.output = out.str();
    return r;
}
}  // namespace

TEST(ScenarioRunner, SetUpStepsAndFileExpectations) {
    auto r = run(R"(
drive f removable
install
put "f:\dss\KT05012.DSS" fixture sp-5s.dss
put "f:\Notes.txt" text "one\r\ntwo"
put "f:\pad.bin" bytes 10
mkdir "C:\Incoming\Deep"
plug f
expect file "f:\dss\*.dss" count 1 same sp-5s.dss
expect file "F:\NOTES.TXT" size 8
expect file "f:\*.bin" size 10
expect nofile "f:\*.wav"
expect folder "C:\Incoming\Deep"
expect nofolder "C:\Elsewhere"
expect empty "C:\Incoming\Deep"
expect file "C:\Norvane\Voxbridge\Norvane_Voxbridge.mdb"
expect sql "SELECT count(*) FROM Authors" "20"
expect running
)");
    EXPECT_EQ(r.outcome.exitCode(), 0) << r.output;
    EXPECT_EQ(r.outcome.passed, 10);
    EXPECT_NE(r.output.find("10 passed, 0 failed"), std::string::npos);
}

TEST(ScenarioRunner, FailingExpectationGivesItsLineAndExitCodeOne) {
    auto r = run("drive e fixed\nput \"e:\\a.txt\" text \"abc\"\nexpect file \"e:\\a.txt\" size 4\nexpect nofile \"e:\\a.txt\"\n");
    EXPECT_EQ(r.outcome.exitCode(), 1);
    EXPECT_EQ(r.outcome.failed, 2);
    EXPECT_NE(r.output.find("FAIL line 3: expect file e:\\a.txt size 4; e:\\a.txt has 3 bytes"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("FAIL line 4:"), std::string::npos);
    EXPECT_NE(r.output.find("0 passed, 2 failed"), std::string::npos);
}

TEST(ScenarioRunner, BrokenScenariosExitTwo) {
    for (const char* text : {
             "frobnicate\n",                           // unknown step
             "expect status \"Idle\n",                 // unclosed quote
             "put \"q:\\x.txt\" text \"no drive\"\n",  // unmapped letter
             "wait 5s\n",                              // before start
             // Faults and set-up steps that miss their target would let a road pass untested.
             "fail \"Typing\\out.wav\" after 10\n",              // no drive
             "fail \"q:\\out.wav\" after 10\n",                  // unmapped letter
             "drive e fixed\nrelease \"e:\\a.txt\"\n",           // nothing holds it
             "mkdir \"C:\\Pending\"\nunfull \"C:\\Pending\"\n",  // not made full
         }) {
        auto r = run(text);
        EXPECT_EQ(r.outcome.exitCode(), 2) << text << r.output;
    }
}

TEST(ScenarioRunner, AnUnpluggedRecorderIsFilledButNotPresent) {
    auto r = run(R"(
drive f removable
put "f:\dss\A.DSS" dss 1 sp priority=1
expect nofile "f:\dss\*.dss"
plug f
expect file "f:\dss\a.dss"
unplug f
expect nofile "f:\dss\*.dss"
)");
    EXPECT_EQ(r.outcome.exitCode(), 0) << r.output;
}

TEST(ScenarioRunner, FtpServersStartWithTheirFoldersAndStop) {
    auto r = run(R"(
ftpserver ftp.typing.test typist "pw one"
ftpserver ftp.other.test:2121 other pw readonly
ftpmkdir ftp.typing.test in/typing
expect noftpfile ftp.typing.test "in/typing/*.*"
expect ftpfile ftp.other.test:2121 "*.wav"
expect notranscript "ftp ftp.typing.test USER"
ftpstop ftp.typing.test
ftpdrop ftp.other.test:2121 after 100
)");
    EXPECT_EQ(r.outcome.exitCode(), 1) << r.output;
    EXPECT_EQ(r.outcome.passed, 2);
    EXPECT_NE(r.output.find("FAIL line 6: expect ftpfile ftp.other.test:2121 *.wav; found 0 file(s)"), std::string::npos)
        << r.output;
    EXPECT_EQ(run("ftpmkdir ftp.nowhere.test in\n").outcome.exitCode(), 2);
}
