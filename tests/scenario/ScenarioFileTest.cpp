#include "scenario/ScenarioFile.h"

#include <gtest/gtest.h>

using namespace vb::scenario;

TEST(ScenarioFile, WordsQuotesAndComments) {
    auto steps = parseScenario(
        "# a comment\n"
        "\n"
        "drive f removable\n"
        "put \"f:\\dss\\KT05012.DSS\" text \"say \\\"hi\\\"\\r\\n\"  # trailing comment\n"
        "share \\\\server\\share\n"
        "answer \"Voxbridge - Exit\" Yes once after 2s\n");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].words, (std::vector<std::string>{"drive", "f", "removable"}));
    EXPECT_EQ(steps[1][1], "f:\\dss\\KT05012.DSS");
    EXPECT_EQ(steps[1][3], "say \"hi\"\\r\\n");  // line breaks stay escaped until a step asks
    EXPECT_EQ(unescapeLineBreaks(steps[1][3]), "say \"hi\"\r\n");
    EXPECT_EQ(steps[2][1], "\\\\server\\share");  // other backslashes stand for themselves
    EXPECT_EQ(steps[3][1], "Voxbridge - Exit");
    EXPECT_EQ(steps[3].size(), 6u);
}

TEST(ScenarioFile, UnclosedQuoteNamesItsLine) {
    try {
        parseScenario("start\nexpect status \"Idle\n");
        FAIL() << "no error";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.line(), 2);
    }
}

TEST(ScenarioFile, Durations) {
    EXPECT_EQ(parseDuration("500ms", 1), 500);
    EXPECT_EQ(parseDuration("2s", 1), 2000);
    EXPECT_EQ(parseDuration("3m", 1), 180000);
    EXPECT_EQ(parseDuration("1h", 1), 3600000);
    for (const char* bad : {"", "s", "5", "5x", "-1s", "1.5s"})
        EXPECT_THROW(parseDuration(bad, 7), ScenarioError) << bad;
}
