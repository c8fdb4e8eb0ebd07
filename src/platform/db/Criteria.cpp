#include "platform/db/Criteria.h"

#include <cstdint>

#include "platform/db/Error.h"

namespace vb::db {
namespace {

bool isFieldChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

void skipBlanks(std::string_view s, std::size_t& i) {
    while (i < s.size() && s[i] == ' ') ++i;
}

[[noreturn]] void malformed() {
    throw Error("Malformed criteria: expected a field name, \"=\" and a value in single quotes.");
}

// Next code point of UTF-8 text. A byte that starts no valid sequence stands for itself,
// outside the Unicode range, so it only ever equals the same byte.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    const std::uint32_t stray = 0x110000u + b;
    std::size_t extra = 0;
    std::uint32_t cp = b;
    if (b >= 0xC2 && b <= 0xDF) { extra = 1; cp = b & 0x1Fu; }
    else if (b >= 0xE0 && b <= 0xEF) { extra = 2; cp = b & 0x0Fu; }
    else if (b >= 0xF0 && b <= 0xF4) { extra = 3; cp = b & 0x07u; }
    else if (b >= 0x80) { ++i; return stray; }
    if (i + extra >= s.size() && extra > 0) { ++i; return stray; }
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) { ++i; return stray; }
        cp = (cp << 6) | (at(i + k) & 0x3Fu);
    }
    i += extra + 1;
    return cp;
}

std::uint32_t foldCase(std::uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
    switch (cp) {
        case 0x152: return 0x153;  // OE ligature
        case 0x160: return 0x161;  // S caron
        case 0x17D: return 0x17E;  // Z caron
        case 0x178: return 0xFF;   // Y diaeresis
        default: return cp;
    }
}

}  // namespace

Criteria parseCriteria(std::string_view s) {
    std::size_t i = 0;
    skipBlanks(s, i);
    std::size_t start = i;
    while (i < s.size() && isFieldChar(s[i])) ++i;
    if (i == start) malformed();
    Criteria c{std::string(s.substr(start, i - start)), {}};
    skipBlanks(s, i);
    if (i >= s.size() || s[i] != '=') malformed();
    ++i;
    skipBlanks(s, i);
    if (i >= s.size() || s[i] != '\'') malformed();
    ++i;
    for (;;) {
        if (i >= s.size()) malformed();  // no closing quote
        if (s[i] == '\'') {
            if (i + 1 < s.size() && s[i + 1] == '\'') {
                c.value += '\'';
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        c.value += s[i++];
    }
    skipBlanks(s, i);
    if (i != s.size()) malformed();  // e.g. an undoubled quote followed by more text
    return c;
}

std::string quoteCriteriaValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (foldCase(nextCodePoint(a, i)) != foldCase(nextCodePoint(b, j))) return false;
    return i == a.size() && j == b.size();
}

}  // namespace vb::db
