#pragma once
// The string and number rules that the program's logic was written against: total Left, Mid
// and Right (never failing on short text), Val taking the leading number, banker's rounding,
// the case of the letters the Windows code page holds, and that code page itself (Windows-1252),
// in which recorder and installed text files are written.
//
// Text is UTF-8 (see Utf8.h). Positions and lengths are 1-based and counted in characters,
// never in bytes, so a cut never splits a letter and a width counts what the user sees.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vb::text {

std::string Left(std::string_view s, long n);
std::string Right(std::string_view s, long n);
// Mid(s, start) takes the rest; Mid(s, start, n) at most n characters. start < 1 counts as 1.
std::string Mid(std::string_view s, long start);
std::string Mid(std::string_view s, long start, long n);
long Len(std::string_view s);
// 1-based position of needle in s at or after start, 0 when absent.
long InStr(std::string_view s, std::string_view needle, long start = 1);
// 1-based position of the last needle in s, 0 when absent.
long InStrRev(std::string_view s, std::string_view needle);

std::string LCase(std::string_view s);
std::string UCase(std::string_view s);
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string Replace(std::string_view s, std::string_view from, std::string_view to);

// A key whose byte order is the order of a dictionary: letters first by their base letter
// without regard to case ("Ä" with "A", "ß" as "ss"), then by accent; ASCII text keeps the
// order it has without regard to case.
std::string AlphabeticalKey(std::string_view s);

bool IEquals(std::string_view a, std::string_view b);
bool IStartsWith(std::string_view s, std::string_view prefix);
bool IEndsWith(std::string_view s, std::string_view suffix);

// Val: leading blanks skipped, then an optional sign, digits and one decimal point; anything
// else ends the number. No number at all gives 0.
double Val(std::string_view s);
// The whole-number value of Val, as every "number as text" reader takes it.
long long ValInt(std::string_view s);

// Round half to even, as the original platform's conversions do (2.5 -> 2, 3.5 -> 4).
long long RoundHalfEven(double v);

// Decimal form of a whole number, and with leading zeros to at least `width` digits.
std::string Str(long long v);
std::string ZeroPad(long long v, int width);

// Splits at every occurrence of sep (empty fields kept).
std::vector<std::string> Split(std::string_view s, char sep);

// Windows-1252 <-> UTF-8 at the file boundary. Bytes with no Windows-1252 meaning map to the
// C1 control of the same value, so a round trip keeps every byte; a character the code page
// lacks is written as one "?".
std::string Cp1252ToUtf8(std::string_view s);
std::string Utf8ToCp1252(std::string_view s);

}  // namespace vb::text
