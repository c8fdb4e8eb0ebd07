#include "platform/text/Utf8.h"

namespace vb::text::utf8 {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Code points of Windows-1252 bytes 0x80 to 0x9F; 0 where the code page leaves a byte undefined.
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A well-formed sequence at `at`: its length and code point; length 0 when the byte there
// starts none (overlong forms, surrogates and values past U+10FFFF are not well formed).
std::size_t wellFormed(std::string_view s, std::size_t at, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[at]);
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() - at < n) return 0;
    const auto second = static_cast<unsigned char>(s[at + 1]);
    if (second < lo || second > hi) return 0;
    char32_t v = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[at + k]);
        if (!continuation(c)) return 0;
        v = (v << 6) | (c & 0x3F);
    }
    cp = v;
    return n;
}

}  // namespace

std::size_t charSize(std::string_view s, std::size_t at) {
    if (at >= s.size()) return 0;
    char32_t cp;
    const std::size_t n = wellFormed(s, at, cp);
    return n == 0 ? 1 : n;
}

bool startsChar(std::string_view s, std::size_t at) {
    if (at >= s.size()) return at == s.size();
    if (!continuation(static_cast<unsigned char>(s[at]))) return true;
    // A continuation byte begins a character only when no sequence before it takes it in.
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        const std::size_t lead = at - back;
        if (continuation(static_cast<unsigned char>(s[lead]))) continue;
        return charSize(s, lead) <= back;
    }
    return true;
}

std::size_t offsetOf(std::string_view s, std::size_t n) {
    std::size_t at = 0;
    for (; n > 0 && at < s.size(); --n) at += charSize(s, at);
    return at;
}

std::size_t length(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < s.size(); at += charSize(s, at)) ++count;
    return count;
}

std::string cut(std::string_view s, std::size_t n) { return std::string(s.substr(0, offsetOf(s, n))); }

char32_t fromCp1252(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0) return kCp1252High[b - 0x80];
    return b;
}

bool toCp1252(char32_t c, char& out) {
    if (c < 0x100) {
        out = static_cast<char>(c);
        return true;
    }
    for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == c) {
            out = static_cast<char>(0x80 + k);
            return true;
        }
    }
    return false;
}

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char32_t take(std::string_view s, std::size_t& at) {
    char32_t cp;
    const std::size_t n = wellFormed(s, at, cp);
    if (n == 0) return kStray + static_cast<unsigned char>(s[at++]);
    at += n;
    return cp;
}

std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t at = 0; at < s.size();) out.push_back(take(s, at));
    return out;
}

char32_t lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    switch (c) {
        case 0x152: return 0x153;  // OE ligature
        case 0x160: return 0x161;  // S caron
        case 0x17D: return 0x17E;  // Z caron
        case 0x178: return 0xFF;   // Y diaeresis
        default: return c;
    }
}

char32_t upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    switch (c) {
        case 0x153: return 0x152;
        case 0x161: return 0x160;
        case 0x17E: return 0x17D;
        case 0xFF: return 0x178;
        default: return c;
    }
}

void append(std::string& s, char32_t c) {
    if (c >= kStray) {
        s += static_cast<char>(c - kStray);
    } else if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string readable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : decode(s)) append(out, c >= kStray ? fromCp1252(static_cast<unsigned char>(c - kStray)) : c);
    return out;
}

bool holdsControl(std::string_view s) {
    for (std::size_t at = 0; at < s.size();)
        if (isControl(take(s, at))) return true;
    return false;
}

}  // namespace vb::text::utf8
