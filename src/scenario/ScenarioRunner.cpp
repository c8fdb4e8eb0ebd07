/*
 * Runs a scenario from text or from parsed steps and returns its outcome. Text that does not parse
 * is reported and returned as broken before a Run exists; otherwise a Run performs the steps on a
 * copy of the options with the fixtures folder filled in.
 */
#include "scenario/ScenarioRunner.h"

#include <cstdlib>
#include <ostream>

#include "faults/FileFaults.h"
#include "scenario/Run.h"

namespace vb::scenario {

std::filesystem::path defaultFixturesFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("VOXBRIDGE_FIXTURES"); env && *env) return env;
    return std::filesystem::path(VOXBRIDGE_SOURCE_DIR) / ".." / "shared" / "fixtures";
}

RunOutcome runScenario(const std::vector<Step>& steps, const RunOptions& options, std::ostream& out) {
    RunOptions o = options;
    if (o.fixtures.empty()) o.fixtures = defaultFixturesFolder();
    // It outlives the run, so that the file changes of the program's end are counted too.
    faults::FileFaults faults;
    RunOutcome outcome;
    {
        Run run(o, faults, out);
        outcome = run.run(steps);
    }
    // The count is read only here, after the block above has destroyed the Run.
    outcome.fileChanges = faults.changes();
    return outcome;
}

RunOutcome runScenarioText(const std::string& text, const RunOptions& options, std::ostream& out) {
    std::vector<Step> steps;
    try {
        steps = parseScenario(text);
    } catch (const ScenarioError& e) {
        out << "FAIL " << e.what() << "\n0 passed, 0 failed\n";
        RunOutcome broken;
        broken.broken = true;
        return broken;
    }
    return runScenario(steps, options, out);
}

}  // namespace vb::scenario
