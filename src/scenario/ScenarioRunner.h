#pragma once
// Runs the real program on the headless backend, in virtual time, from a scenario file: a
// drive map of fresh folders, set-up steps, the start, user actions, waits and expectations.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "scenario/ScenarioFile.h"

namespace vb::scenario {

struct RunOutcome {
    int passed = 0;
    int failed = 0;
    bool broken = false;  // the file could not be read or a step could not be run
    std::string transcript;
    // Files and folders the program created, renamed into place or deleted, from its start on.
    long fileChanges = 0;
    // 0 every expectation held, 1 one failed, 2 the scenario could not be run.
    int exitCode() const { return broken ? 2 : failed > 0 ? 1 : 0; }
};

struct RunOptions {
    std::filesystem::path fixtures;    // where `put ... fixture NAME` looks
    std::filesystem::path workFolder;  // empty: a fresh temporary folder, removed afterwards
    // Above 0: the process is killed (SIGKILL) right after the program's file change of this
    // number, counted from its start.
    long crashAtChange = 0;
};

// The fixtures folder: VOXBRIDGE_FIXTURES, else the one beside the project.
std::filesystem::path defaultFixturesFolder();

// Runs the steps; FAIL lines and the closing "N passed, M failed" go to `out`.
RunOutcome runScenario(const std::vector<Step>& steps, const RunOptions& options, std::ostream& out);
RunOutcome runScenarioText(const std::string& text, const RunOptions& options, std::ostream& out);

}  // namespace vb::scenario
