/*
 * Pins how scenario text becomes steps and how the words of a step become numbers. parseScenario
 * splits the text into steps that keep their source line; parseDuration turns a word into
 * milliseconds and parseCount a step's word into a bounded whole number. Bad input throws a
 * ScenarioError, whose line and, for counts, whole message are checked here.
 */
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
    // The quoted title is one word despite its spaces: answer, title, Yes, once, after, 2s.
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
    // A duration needs both whole digits and a known unit; the 7 is only the line an error would
    // name.
    for (const char* bad : {"", "s", "5", "5x", "-1s", "1.5s"})
        EXPECT_THROW(parseDuration(bad, 7), ScenarioError) << bad;
}

TEST(ScenarioFile, CountsAreWholeNumbersFromZeroWithinTheirBound) {
    // The empty fourth word is a slot that count fills on a copy, so no case sees another's word.
    const Step step{3, {"fail", "C:\\x", "after", ""}};
    const auto count = [&](const std::string& word, std::uint64_t most) {
        Step s = step;
        s.words[3] = word;
        return parseCount(s, 3, most);
    };
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(count("0", max), 0u);
    EXPECT_EQ(count("007", max), 7u);
    // The bound is inclusive: the largest 64-bit value still parses.
    EXPECT_EQ(count("18446744073709551615", max), max);
    EXPECT_EQ(count("255", 255), 255u);
    EXPECT_EQ(count("1", 1), 1u);
    // Two kinds of refusal: a word that is not all digits is no count, while digits above the
    // bound are too large. 18446744073709551616 is one past the 64-bit maximum and must not wrap
    // to 0.
    const struct {
        const char* word;
        std::uint64_t most;
        const char* message;
    } refused[] = {
        {"-1", max, "line 3: fail: \"-1\" is not a count (a whole number from 0)"},
        {"+1", max, "line 3: fail: \"+1\" is not a count (a whole number from 0)"},
        {"", max, "line 3: fail: \"\" is not a count (a whole number from 0)"},
        {"ten", max, "line 3: fail: \"ten\" is not a count (a whole number from 0)"},
        {"1.5", max, "line 3: fail: \"1.5\" is not a count (a whole number from 0)"},
        {"1e3", max, "line 3: fail: \"1e3\" is not a count (a whole number from 0)"},
        {" 1", max, "line 3: fail: \" 1\" is not a count (a whole number from 0)"},
        {"18446744073709551616", max, "line 3: fail: 18446744073709551616 is too large (at most 18446744073709551615)"},
        {"99999999999999999999999", max,
         "line 3: fail: 99999999999999999999999 is too large (at most 18446744073709551615)"},
        {"256", 255, "line 3: fail: 256 is too large (at most 255)"},
        {"2", 1, "line 3: fail: 2 is too large (at most 1)"},
    };
    for (const auto& r : refused) {
        try {
            count(r.word, r.most);
            ADD_FAILURE() << "accepted \"" << r.word << "\"";
        } catch (const ScenarioError& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
            EXPECT_EQ(e.line(), 3);
        }
    }
    // An expectation is named with what it expects; a missing word is said so.
    try {
        // Index 3 lies just past the three words, so parseCount has to check the length before it
        // reads.
        parseCount(Step{9, {"expect", "lines", "C:\\r.txt"}}, 3);
        ADD_FAILURE() << "accepted a missing count";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(std::string(e.what()), "line 9: expect lines: a count is missing");
    }
}
