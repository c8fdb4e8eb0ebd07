/*
 * BASIC-style string functions over UTF-8 text. Positions and lengths count characters from 1, and
 * a search that finds nothing returns 0, so the position functions turn characters into byte
 * offsets, work on bytes and convert back. The comparisons without regard to case rest on
 * foldedPrefix, while trimming, replacing and splitting work directly on bytes.
 */
#include "platform/text/BasicText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/text/Utf8.h"

namespace vb::text {

namespace {
// The cast matters: std::tolower is undefined for negative values other than EOF, which a plain
// char above 0x7F may be.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

namespace {
// Byte offset of 1-based character position `start` (clamped to 1), or none past the end + 1.
std::optional<size_t> offsetOfPosition(std::string_view s, long start) {
    if (start < 1) start = 1;
    const size_t from = utf8::offsetOf(s, static_cast<size_t>(start - 1));
    // In "abc", start 4 is the empty end at offset 3 and is allowed; start 5 would skip 4
    // characters where there are 3, so it gives none.
    if (from == s.size() && utf8::length(s) < static_cast<size_t>(start - 1)) return std::nullopt;
    return from;
}

// In "äb" the b lies at byte 2, with one character before it, so its position is 2.
long position(std::string_view s, size_t byteAt) { return static_cast<long>(utf8::length(s.substr(0, byteAt))) + 1; }

// A match of needle at byte `at` that begins and ends on character boundaries.
bool wholeChars(std::string_view s, size_t at, size_t n) {
    return utf8::startsChar(s, at) && utf8::startsChar(s, at + n);
}
}  // namespace

std::string Left(std::string_view s, long n) {
    if (n <= 0) return {};
    return utf8::cut(s, static_cast<size_t>(n));
}

std::string Right(std::string_view s, long n) {
    if (n <= 0) return {};
    const size_t len = utf8::length(s);
    const size_t k = static_cast<size_t>(n);
    if (k >= len) return std::string(s);
    // Skips the characters in front: for "abcd" and n = 3 that is 4 - 3 = 1, leaving "bcd".
    return std::string(s.substr(utf8::offsetOf(s, len - k)));
}

std::string Mid(std::string_view s, long start) {
    const auto from = offsetOfPosition(s, start);
    return from ? std::string(s.substr(*from)) : std::string();
}

std::string Mid(std::string_view s, long start, long n) {
    if (n <= 0) return {};
    const auto from = offsetOfPosition(s, start);
    return from ? utf8::cut(s.substr(*from), static_cast<size_t>(n)) : std::string();
}

long Len(std::string_view s) { return static_cast<long>(utf8::length(s)); }

long InStr(std::string_view s, std::string_view needle, long start) {
    const auto from = offsetOfPosition(s, start);
    if (!from) return 0;
    // A match rejected by wholeChars moves the search on by one byte, not by the needle's length,
    // so overlapping matches are still found. An empty needle matches at once: in "abc" from 2 the
    // result is 2.
    for (size_t at = s.find(needle, *from); at != std::string_view::npos; at = s.find(needle, at + 1))
        if (wholeChars(s, at, needle.size())) return position(s, at);
    return 0;
}

long InStrRev(std::string_view s, std::string_view needle) {
    // Stops after a rejected match at 0, since at - 1 would wrap to npos and start the search
    // again from the end.
    for (size_t at = s.rfind(needle); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : s.rfind(needle, at - 1))
        if (wholeChars(s, at, needle.size())) return position(s, at);
    return 0;
}

namespace {
template <class Change>
std::string recased(std::string_view s, char (*byte)(char), Change change) {
    std::string r;
    if (utf8::isAscii(s)) {
        r.assign(s);
        for (char& c : r) c = byte(c);
        return r;
    }
    r.reserve(s.size());
    for (size_t at = 0; at < s.size();) utf8::append(r, change(utf8::take(s, at)));
    return r;
}

// The prefix of s as long as `part` that equals it without regard to case; its byte length, or
// none.
std::optional<size_t> foldedPrefix(std::string_view s, std::string_view part) {
    // The two indices move separately, since a pair of matching characters may differ in byte
    // length. The result counts bytes of s, not of part.
    size_t i = 0, j = 0;
    while (j < part.size()) {
        if (i >= s.size()) return std::nullopt;
        // Two ASCII characters compare byte by byte: no other letter folds to one of them.
        const auto x = static_cast<unsigned char>(s[i]), y = static_cast<unsigned char>(part[j]);
        if (x < 0x80 && y < 0x80) {
            // Setting bit 0x20 turns 'A' into 'a', but also '@' into '`'; the range test keeps
            // such pairs of signs from counting as equal.
            const bool sameLetter = (x | 0x20) == (y | 0x20) && static_cast<unsigned>((x | 0x20) - 'a') < 26u;
            if (x != y && !sameLetter) return std::nullopt;
            ++i, ++j;
            continue;
        }
        if (utf8::lower(utf8::take(s, i)) != utf8::lower(utf8::take(part, j))) return std::nullopt;
    }
    return i;
}
}  // namespace

std::string LCase(std::string_view s) { return recased(s, lower, utf8::lower); }

std::string UCase(std::string_view s) { return recased(s, upper, utf8::upper); }

// Strips spaces only; a tab stays, unlike in Val.
std::string LTrim(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    // An empty pattern would match at pos without moving it on, and the loop would not end.
    if (from.empty()) return std::string(s);
    std::string r;
    size_t pos = 0;
    for (;;) {
        size_t at = s.find(from, pos);
        if (at == std::string_view::npos) break;
        r.append(s.substr(pos, at - pos));
        r.append(to);
        // Goes on behind the match in the source, so inserted text is not searched again:
        // replacing "aa" by "b" in "aaa" gives "ba".
        pos = at + from.size();
    }
    r.append(s.substr(pos));
    return r;
}

namespace {
// Base letters of U+00C0 to U+00FF; empty for the two signs among them.
constexpr const char* kLatin1Base[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e",  "e",  "e", "e", "i", "i", "i", "i", "d",  "n", "o",  "o", "o", "o",
    "o", "",  "o", "u", "u", "u", "u",  "y", "th", "ss", "a", "a", "a", "a", "a", "a", "ae", "c", "e",  "e", "e", "e",
    "i", "i", "i", "i", "d", "n", "o",  "o", "o",  "o",  "o", "",  "o", "u", "u", "u", "u",  "y", "th", "y"};

const char* baseLetters(char32_t c) {
    // An empty entry falls through to the switch and ends as nullptr, so the sign itself goes into
    // the key.
    if (c >= 0xC0 && c <= 0xFF && *kLatin1Base[c - 0xC0]) return kLatin1Base[c - 0xC0];
    switch (c) {
        case 0x152:
        case 0x153: return "oe";
        case 0x160:
        case 0x161: return "s";
        case 0x17D:
        case 0x17E: return "z";
        case 0x178: return "y";
        default: return nullptr;
    }
}
}  // namespace

// Two keys in one: base letters first, then the lower-cased text to settle ties, so "été" becomes
// "ete", the byte 1, "été". The separator sorts below printable characters, which puts a word
// ahead of longer words that begin with it.
std::string AlphabeticalKey(std::string_view s) {
    std::string key;
    key.reserve(2 * s.size() + 1);
    for (size_t at = 0; at < s.size();) {
        const char32_t c = utf8::take(s, at);
        if (const char* base = baseLetters(c)) key += base;
        else utf8::append(key, utf8::lower(c));
    }
    return key + '\x01' + LCase(s);
}

bool IEquals(std::string_view a, std::string_view b) {
    // The two cases of every letter folded take the same number of bytes.
    if (a.size() != b.size()) return false;
    if (a == b) return true;
    const auto n = foldedPrefix(a, b);
    // A prefix match is equality only if it used up all of a.
    return n && *n == a.size();
}

bool IStartsWith(std::string_view s, std::string_view prefix) { return foldedPrefix(s, prefix).has_value(); }

bool IEndsWith(std::string_view s, std::string_view suffix) {
    // Measured in characters, so that Right cuts on a character boundary: for "A.TXT" and ".txt"
    // it takes the last 4.
    const long n = Len(suffix), len = Len(s);
    return len >= n && IEquals(Right(s, n), suffix);
}

double Val(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && blank(s[i])) ++i;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            num += c;
            digits = true;
        } else if (c == '.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    return std::strtod(num.c_str(), nullptr);
}

// Cuts towards zero: "-2.7" gives -2.
long long ValInt(std::string_view s) { return static_cast<long long>(std::trunc(Val(s))); }

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2, 3.5 gives 4.
long long RoundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

std::string Str(long long v) { return std::to_string(v); }

// The width counts digits without the sign, and longer numbers are not cut: -5 at width 3 gives
// "-005", 1234 gives "1234".
std::string ZeroPad(long long v, int width) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
    return v < 0 ? "-" + digits : digits;
}

// Empty parts are kept and there is always at least one part: "a,,b" gives three, "a," gives two,
// and an empty text gives one empty part.
std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
        size_t at = s.find(sep, pos);
        if (at == std::string_view::npos) {
            parts.emplace_back(s.substr(pos));
            return parts;
        }
        parts.emplace_back(s.substr(pos, at - pos));
        pos = at + 1;
    }
}

std::string Cp1252ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char b : s) utf8::append(out, utf8::fromCp1252(b));
    return out;
}

std::string Utf8ToCp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : utf8::decode(s)) {
        // Stands for a character that toCp1252 leaves without a byte.
        char b = '?';
        // Values from kStray up carry a raw byte as their offset, which goes out unchanged.
        if (c >= utf8::kStray) b = static_cast<char>(c - utf8::kStray);
        else utf8::toCp1252(c, b);
        out += b;
    }
    return out;
}

}  // namespace vb::text
