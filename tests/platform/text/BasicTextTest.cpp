#include "platform/text/BasicText.h"

#include <gtest/gtest.h>

using namespace vb::text;

TEST(BasicText, SubstringsAreTotalOnShortText) {
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Left("abc", 0), "");
    EXPECT_EQ(Left("abc", -1), "");
    EXPECT_EQ(Right("abc", 10), "abc");
    EXPECT_EQ(Right("abcdef", 2), "ef");
    EXPECT_EQ(Mid("abc", 5), "");
    EXPECT_EQ(Mid("abc", 2, 10), "bc");
    EXPECT_EQ(Mid("abcdef", 5, 1), "e");
    EXPECT_EQ(Mid("abc", 0, 2), "ab");
    EXPECT_EQ(Mid("", 1, 1), "");
}

TEST(BasicText, InStrIsOneBasedAndZeroWhenAbsent) {
    EXPECT_EQ(InStr("a=b=c", "="), 2);
    EXPECT_EQ(InStr("a=b=c", "=", 3), 4);
    EXPECT_EQ(InStr("abc", "x"), 0);
    EXPECT_EQ(InStr("abc", "c", 9), 0);
    EXPECT_EQ(InStrRev("a=b=c", "="), 4);
}

TEST(BasicText, ValTakesTheLeadingNumber) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"", 0}, {"abc", 0}, {"12", 12}, {"  12abc", 12}, {"-3", -3}, {"+7", 7},
        {"1.5x", 1.5}, {"1.2.3", 1.2}, {"007", 7}, {" ", 0}, {"-", 0}, {"3 4", 3},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ValInt("99.9"), 99);
}

TEST(BasicText, RoundingIsHalfToEven) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
}

TEST(BasicText, CaseAndPadding) {
    EXPECT_TRUE(IEquals("Norvane.DSS", "norvane.dss"));
    EXPECT_FALSE(IEquals("abc", "abcd"));
    EXPECT_TRUE(IEndsWith("x.DSS", ".dss"));
    EXPECT_EQ(ZeroPad(7, 2), "07");
    EXPECT_EQ(ZeroPad(123, 2), "123");
    EXPECT_EQ(Replace("C:\\a\\b", "\\", "`"), "C:`a`b");
    EXPECT_EQ(Split("a,,b", ',').size(), 3u);
}

TEST(BasicText, Cp1252RoundTripKeepsEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
    EXPECT_EQ(Cp1252ToUtf8("\xE9"), "\xC3\xA9");      // e acute
}
