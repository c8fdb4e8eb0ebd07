/*
 * Checks text functions in the style of BASIC on UTF-8 strings: cutting, searching, case, sorting,
 * number reading, rounding and code page conversion. Positions start at 1 and count characters,
 * and a byte that is not valid UTF-8 counts as one character. Most tests are tables or plain lists
 * of calls with their results, and no state passes between them.
 */
#include "platform/text/BasicText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace vb::text;

// No count or position is an error: too large takes what there is, and negative takes nothing. A
// Mid start of 0 is treated as 1 without shortening the length, so Mid("abc", 0, 2) is "ab".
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

// Positions and lengths count characters of every width: "ü" is two bytes of UTF-8, "€" three,
// "𝄞" four; a cut never leaves part of one.
TEST(BasicText, PositionsAndLengthsCountCharactersNeverBytes) {
    const std::string mixed = "Aü€𝄞B";  // 5 characters, 11 bytes
    struct Case {
        const char* what;
        std::string got, want;
    };
    // The InStrRev row shows the difference from bytes: the point is the 17th character but the
    // 19th byte, since each "ü" before it takes two. A start position is counted the same way: in
    // "ü=ü=" character 3 is the second "ü", so the search finds the "=" at 4. The byte A9 is the
    // second half of "é", which a plain byte search would wrongly find.
    const Case cases[] = {
        {"Len", Str(Len(mixed)), "5"},
        {"Len of a 16-letter value ending in u-umlaut", Str(Len("123456789012345ü")), "16"},
        {"Left 2", Left(mixed, 2), "Aü"},
        {"Left 3", Left(mixed, 3), "Aü€"},
        {"Left 4", Left(mixed, 4), "Aü€𝄞"},
        {"Left past the end", Left(mixed, 9), mixed},
        {"Left 16 of a longer worktype", Left("Ärztebrief Müller 2", 16), "Ärztebrief Mülle"},
        {"Right 1", Right(mixed, 1), "B"},
        {"Right 3", Right(mixed, 3), "€𝄞B"},
        {"Right 4 of a name", Right("Müller.dss", 4), ".dss"},
        {"Mid 2, 1", Mid(mixed, 2, 1), "ü"},
        {"Mid 3, 2", Mid(mixed, 3, 2), "€𝄞"},
        {"Mid 4", Mid(mixed, 4), "𝄞B"},
        {"Mid just past the end", Mid(mixed, 6), ""},
        {"Mid far past the end", Mid(mixed, 7, 1), ""},
        {"InStr after letters of every width", Str(InStr(mixed, "B")), "5"},
        {"InStr of a wide letter", Str(InStr(mixed, "𝄞")), "4"},
        {"InStr from a character position", Str(InStr("ü=ü=", "=", 3)), "4"},
        {"InStrRev", Str(InStrRev("C;`Büro=Müller 1.dss", ".")), "17"},
        {"InStr never matches inside a letter", Str(InStr("é", "\xA9")), "0"},
        // A byte that is no UTF-8 (a name in another code page) is one character of its own.
        {"Len of stray bytes",
         Str(Len("A\xC4\xD6"
                 "B")),
         "4"},
        {"Left over stray bytes",
         Left("A\xC4\xD6"
              "B.usr",
              4),
         "A\xC4\xD6"
         "B"},
        {"Left of a cut-off letter", Left("A\xC3", 2), "A\xC3"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The letters of the Windows code page have two cases; a stray byte is only ever itself.
TEST(BasicText, CaseCoversTheLettersOfTheWindowsCodePage) {
    // "ß" has no capital in the code page and stays as it is in both directions.
    EXPECT_EQ(LCase("ÄÖÜ ÀÉÎ Œ Š Ž Ÿ ß ABC"), "äöü àéî œ š ž ÿ ß abc");
    EXPECT_EQ(UCase("äöü àéî œ š ž ÿ ß abc"), "ÄÖÜ ÀÉÎ Œ Š Ž Ÿ ß ABC");
    // The signs × and ÷ sit 0x20 apart among the accented letters, just like a pair of cases, but
    // must not be turned into each other.
    EXPECT_EQ(UCase("× ÷ 𝄞"), "× ÷ 𝄞");
    EXPECT_TRUE(IEquals("C:\\BÜRO\\Müller", "c:\\büro\\MÜLLER"));
    EXPECT_TRUE(IStartsWith("Ärztebrief", "ärzte"));
    EXPECT_TRUE(IEndsWith("Brief.DSS", ".dss"));
    // BC is the last byte of "ü" in UTF-8; an ending must match whole characters.
    EXPECT_FALSE(IEndsWith("ü", "\xBC"));
    // C4 is "Ä" in Windows-1252, yet as a stray byte it does not equal the UTF-8 letter.
    EXPECT_FALSE(IEquals("\xC4", "Ä"));
    EXPECT_FALSE(IEquals("\xC4", "ä"));
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(LCase("A\xC4"
                    "B"),
              "a\xC4"
              "b");
}

TEST(BasicText, AlphabeticalOrderTakesAccentedLettersWithTheirBaseLetter) {
    std::vector<std::string> names = {"Zahn",    "Ärztin", "Straße", "Arzt",    "mueller", "Müller",
                                      "Strauss", "Moser",  "Œuvre",  "Strasse", "arzt"};
    // Straße comes before Strasse in the input but after it in the result. A stable sort keeps
    // equal keys in input order, so the two keys must differ, though both still sort ahead of
    // Strauss.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return AlphabeticalKey(a) < AlphabeticalKey(b);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Arzt", "arzt", "Ärztin", "Moser", "mueller", "Müller", "Œuvre",
                                               "Strasse", "Straße", "Strauss", "Zahn"}));
}

TEST(BasicText, InStrIsOneBasedAndZeroWhenAbsent) {
    EXPECT_EQ(InStr("a=b=c", "="), 2);
    // The start only says where to begin looking; the result is still counted from the front of
    // the text. A start past the end finds nothing and gives 0.
    EXPECT_EQ(InStr("a=b=c", "=", 3), 4);
    EXPECT_EQ(InStr("abc", "x"), 0);
    EXPECT_EQ(InStr("abc", "c", 9), 0);
    EXPECT_EQ(InStrRev("a=b=c", "="), 4);
}

// Reading stops at the first character that cannot continue the number, so "1.2.3" gives 1.2 and
// "3 4" gives 3. Text with no number in front, even a lone sign, gives 0.
TEST(BasicText, ValTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"", 0},       {"abc", 0},     {"12", 12}, {"  12abc", 12}, {"-3", -3}, {"+7", 7},
        {"1.5x", 1.5}, {"1.2.3", 1.2}, {"007", 7}, {" ", 0},        {"-", 0},   {"3 4", 3},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
    // The fraction is dropped, not rounded.
    EXPECT_EQ(ValInt("99.9"), 99);
}

// Only exact halves go to the even neighbour, so 2.5 gives 2 but 2.6 gives 3.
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
    // Only letters have two cases: bytes 0x20 apart that are not a letter's two cases differ.
    for (auto [a, b] :
         {std::pair{"@", "`"}, {"[", "{"}, {"\\", "|"}, {"]", "}"}, {"^", "~"}, {"_", "\x7f"}, {"1", "\x11"}})
        EXPECT_FALSE(IEquals(a, b)) << a << " " << b;
    EXPECT_TRUE(IStartsWith("PendingTRANSPORT\\x.wav", "pendingtransport"));
    EXPECT_TRUE(IEquals("zZ-Ää", "Zz-äÄ"));
    EXPECT_TRUE(IEndsWith("x.DSS", ".dss"));
    EXPECT_EQ(ZeroPad(7, 2), "07");
    // The width is a minimum; a longer number is not cut.
    EXPECT_EQ(ZeroPad(123, 2), "123");
    EXPECT_EQ(Replace("C:\\a\\b", "\\", "`"), "C:`a`b");
    // The empty field between the commas counts, giving three parts.
    EXPECT_EQ(Split("a,,b", ',').size(), 3u);
}

TEST(BasicText, Cp1252RoundTripKeepsEveryByte) {
    std::string all;
    // Starts at 1, leaving out the zero byte. The range includes bytes to which Windows-1252
    // assigns no character, and these must survive the round trip as well.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
    EXPECT_EQ(Cp1252ToUtf8("\xE9"), "\xC3\xA9");      // e acute
    // One character the code page lacks is one "?", whatever its width in UTF-8.
    EXPECT_EQ(Utf8ToCp1252("Mü𝄞r"), "M\xFC?r");
    // A stray byte is taken as the Windows-1252 letter it already is.
    EXPECT_EQ(Utf8ToCp1252("A\xC4"
                           "B"),
              "A\xC4"
              "B");
}
