/*
 * Pins how a number is read from the front of a text and how a number is written back as text,
 * each by a table of cases.
 */
#include <gtest/gtest.h>

#include "toolbox/NumericText.h"

namespace vb::toolbox {
namespace {

// Blanks, tabs and line ends are skipped even between digits, so " 1 2\t3\n" reads as 123. Four
// hex digits are taken as a signed 16-bit value, which makes "&hFFFF" -1.
TEST(NumericText, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"07", 7},     {"7x", 7},          {"abc", 0},       {"", 0},       {"5.", 5},      {"0.5", 0.5},
        {"-", 0},      {" 1 2\t3\n", 123}, {"-3.25", -3.25}, {"+4", 4},     {"1e3", 1000},  {"1D2", 100},
        {"2E-1", 0.2}, {"1E", 1},          {"1.2.3", 1.2},   {"&HFF", 255}, {"&hFFFF", -1}, {"&O17", 15},
        {"&H", 0},     {"&Q1", 0},         {"42abc", 42},    {"%5", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << c.text;
}

// No zero is written before the point, and a third stops at 15 digits.
TEST(NumericText, WritesTheShortestDecimalForm) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {-12, "-12"},
        {0.5, ".5"},
        {-0.5, "-.5"},
        {2.25, "2.25"},
        {1.0 / 3, ".333333333333333"},
        {1e20, "1E+20"},
        {1000005, "1000005"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace vb::toolbox
