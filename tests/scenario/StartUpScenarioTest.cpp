// The whole program started headless from scenario files.
#include <gtest/gtest.h>

#include <sstream>

#include "scenario/ScenarioRunner.h"

using namespace vb::scenario;

namespace {
// Runs a script with default options and joins the runner's stream and the outcome's transcript
// into output, so a failed check can print one full account. Whatever output held before is
// overwritten.
RunOutcome run(const std::string& text, std::string& output) {
    std::ostringstream out;
    auto outcome = runScenarioText(text, {}, out);
    output = out.str() + outcome.transcript;
    return outcome;
}
}  // namespace

TEST(StartUpScenario, SplashThenTheMinimisedMainWindow) {
    std::string output;
    // The two waits bracket the end of the splash: its icon must still show 4 s after the start
    // and be gone at 6 s.
    auto outcome = run(R"(
install
sql "UPDATE GeneralSettings SET RecorderPath = 'f'"
clock 2026-12-15 08:00:00
start
expect visible frmInitSplash.picIcon 1
expect text frmInitSplash.lblVersion "Version:  02.13.10.XN   R1"
expect status "Idle"
wait 4s
expect visible frmInitSplash.picIcon 1
wait 2s
expect visible frmInitSplash.picIcon 0
expect visible frmMain.lblShapeMessage 1
expect text frmMain "Voxbridge-Idle"
expect folder "C:\Norvane\Voxbridge\PendingProcessing"
expect folder "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp5"
expect running
)",
                       output);
    EXPECT_EQ(outcome.exitCode(), 0) << output;
}

TEST(StartUpScenario, ExitQuestionYesEndsTheProgram) {
    std::string output;
    // The answer is registered before the click, because the click raises the question. The file
    // put into PendingTransport makes it mention pending dictations; with none there it is the
    // shorter text of StepsRunWhileTheProgramWaits.
    auto outcome = run(R"(
install
sql "UPDATE GeneralSettings SET RecorderPath = 'f'"
put "C:\Norvane\Voxbridge\PendingTransport\x.wav" bytes 10
start
wait 6s
answer "Voxbridge - Exit" Yes
click frmMain.mnuExit
expect box "Voxbridge - Exit" "There are dictations pending processing and transport.\n\n\rAre you sure you want to exit the Voxbridge?"
expect ended
)",
                       output);
    EXPECT_EQ(outcome.exitCode(), 0) << output;
}

TEST(StartUpScenario, MissingDatabaseIsAClearFailure) {
    std::string output;
    // Without an install step there is no settings database. Exit code 0 means that the script's
    // expectations held: some box appeared and the program ended.
    auto outcome = run(R"(
drive c fixed
answer * OK
start
expect ended
expect box "*"
)",
                       output);
    EXPECT_EQ(outcome.exitCode(), 0) << output;
}

// Steps after a wait run at their time even while the program itself waits (here behind the
// close box's question, which the script answers only after ten seconds).
TEST(StartUpScenario, StepsRunWhileTheProgramWaits) {
    std::string output;
    // The close at 6 s opens the box and No is due at 16 s. The checks at 9 s see the question
    // still open, those at 19 s find the answer in the transcript.
    auto outcome = run(R"(
install
sql "UPDATE GeneralSettings SET RecorderPath = 'f'"
start
wait 6s
answer "Voxbridge - Exit" No after 10s
close frmMain
wait 3s
expect box "Voxbridge - Exit" "Are you sure you want to exit the Voxbridge?"
expect transcript "+6.000 box*"
expect running
wait 10s
expect running
expect transcript "+6.000 box \"Voxbridge - Exit\"*-> No"
)",
                       output);
    EXPECT_EQ(outcome.exitCode(), 0) << output;
}
