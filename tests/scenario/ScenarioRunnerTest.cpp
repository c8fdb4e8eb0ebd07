#include "scenario/ScenarioRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "support/TestSupport.h"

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
    auto r = run(
        "drive e fixed\nput \"e:\\a.txt\" text \"abc\"\nexpect file \"e:\\a.txt\" size 4\nexpect nofile \"e:\\a.txt\"\n");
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

// A link holds the way from its own folder to its target: one to another drive or share would
// lead nowhere wherever the drives are mapped, and a root is no entry to make a link of.
TEST(ScenarioRunner, ALinkIsMadeOnlyWithinOneDriveOrShare) {
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"drive e fixed\nput \"e:\\a.dss\" text \"a\"\nlink \"C:\\b.dss\" \"e:\\a.dss\"\n",
         "FAIL line 3: link and target must lie on one drive or share"},
        {"share \\\\office\\in\nlink \"\\\\office\\in\\b.dss\" \"\\\\office\\out\\a.dss\"\n",
         "FAIL line 2: link and target must lie on one drive or share"},
        {"drive e fixed\nlink e:\\ \"e:\\a.dss\"\n", "FAIL line 2: link takes two paths below a root"},
    };
    for (const auto& c : cases) {
        auto r = run(c.text);
        EXPECT_EQ(r.outcome.exitCode(), 2) << c.text << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << c.text << r.output;
    }
}

// A count the runner cannot honour would arm a fault that never fires, or write what the road
// did not ask for, and the road would pass untested: each is refused, naming its line and step.
TEST(ScenarioRunner, ACountThatIsNoWholeNumberFromZeroBreaksTheScenario) {
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"drive f removable\nunplug f after -1\n", "FAIL line 2: unplug: \"-1\" is not a count"},
        {"drive f removable\nunplug f after two\n", "FAIL line 2: unplug: \"two\" is not a count"},
        {"drive e fixed\nfail \"e:\\out.wav\" after -1\n", "FAIL line 2: fail: \"-1\" is not a count"},
        {"drive e fixed\nfail \"e:\\out.wav\" after 18446744073709551616\n",
         "FAIL line 2: fail: 18446744073709551616 is too large"},
        {"drive e fixed\nput \"e:\\a.bin\" bytes -1\n", "FAIL line 2: put: \"-1\" is not a count"},
        {"drive e fixed\nput \"e:\\a.wav\" wav 1 -8000\n", "FAIL line 2: put: \"-8000\" is not a count"},
        {"drive e fixed\nput \"e:\\a.txt\" text \"abc\"\nexpect file \"e:\\a.txt\" size 3.0\n",
         "FAIL line 3: expect file: \"3.0\" is not a count"},
        {"drive e fixed\nput \"e:\\a.txt\" text \"abc\"\nexpect lines \"e:\\a.txt\" -1\n",
         "FAIL line 3: expect lines: \"-1\" is not a count"},
        {"runexit \"xdg-open\" 256\n", "FAIL line 1: runexit: 256 is too large (at most 255)"},
        {"check frmMain.chkSomething -1\n", "FAIL line 1: check: \"-1\" is not a count"},
        // The generator's length goes into its command line: only a number gets there.
        {"drive e fixed\nput \"e:\\a.dss\" dss \"1;touch e\"\n", "FAIL line 2: put: \"1;touch e\" is not a length"},
    };
    for (const auto& c : cases) {
        auto r = run(c.text);
        EXPECT_EQ(r.outcome.exitCode(), 2) << c.text << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << c.text << r.output;
    }
}

// The record of what the drives held at the start opens no file: a pipe would hold it until a
// writer came, a link to /dev/zero never ends. It still tells a file written since the start.
TEST(ScenarioRunner, TheDrivesAreWatchedWithoutReadingTheirFiles) {
    vb::test::TempDir dir;
    std::filesystem::create_directories(dir / "drives/e");
    ASSERT_EQ(mkfifo((dir / "drives/e/pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "drives/e/zero");
    RunOptions options;
    options.workFolder = dir.path();
    std::ostringstream out;
    // A second instance is refused and ends, touching nothing.
    auto outcome = runScenarioText(R"(drive e fixed
install
put "e:\kept.txt" text "abc"
otherinstance
answer "Voxbridge - Running" OK
start
expect ended
expect unchanged
put "e:\kept.txt" text "abcd"
expect unchanged
)",
                                   options, out);
    EXPECT_EQ(outcome.exitCode(), 1) << out.str();
    EXPECT_EQ(outcome.passed, 2) << out.str();
    EXPECT_NE(out.str().find("FAIL line 10: expect unchanged; changed e/kept.txt"), std::string::npos) << out.str();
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
    EXPECT_NE(r.output.find("FAIL line 6: expect ftpfile ftp.other.test:2121 *.wav; found 0 file(s)"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(run("ftpmkdir ftp.nowhere.test in\n").outcome.exitCode(), 2);
}
