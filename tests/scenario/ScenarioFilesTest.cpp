// Every scenario file in tests/scenarios runs as one test: a road of the whole program. Those
// in tests/scenarios/long take minutes of real time and run as tests of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scenario/ScenarioRunner.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> scenarioFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(vb::test::sourceDir() / "tests" / "scenarios"))
        if (e.path().extension() == ".scn") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ScenarioFile : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioFile, Passes) {
    auto text = vb::test::readFile(vb::test::sourceDir() / "tests" / "scenarios" / GetParam());
    std::ostringstream out;
    auto outcome = vb::scenario::runScenarioText(text, {}, out);
    EXPECT_EQ(outcome.exitCode(), 0) << out.str() << "Transcript:\n" << outcome.transcript;
    EXPECT_GT(outcome.passed, 0);
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string n;
    for (char c : info.param.substr(0, info.param.size() - 4))
        n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Roads, ScenarioFile, ::testing::ValuesIn(scenarioFiles()), testName);

}  // namespace
