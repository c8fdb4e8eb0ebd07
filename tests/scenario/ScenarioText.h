#pragma once
// What the scenario tests written in C++ share: running a scenario text and the steps that
// open the Toolbox on a plugged-in recorder.
#include <sstream>
#include <string>

#include "scenario/ScenarioRunner.h"

namespace vb::scenario::test {

// Empty when every expectation held; otherwise the runner's output and the transcript.
inline std::string scenarioFailures(const std::string& text) {
    std::ostringstream out;
    auto outcome = runScenarioText(text, {}, out);
    return outcome.exitCode() == 0 ? "" : out.str() + outcome.transcript;
}

// Starts the program, plugs in the recorder of drive e and opens the Toolbox on its Grundig
// Data tab, every box of the Toolbox answered OK.
inline constexpr const char* OpenGrundigDataTab = R"(start
wait 6s
plug e
wait 2s
click frmMain.cmdToolbox
choose frmConfiguration.tabConfiguration "Grundig Data"
answer "Voxbridge - Configuration" OK
)";

}  // namespace vb::scenario::test
