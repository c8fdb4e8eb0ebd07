#include "toolbox/NumericText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vb::toolbox {

namespace {

bool skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v >= 0 && v < base ? v : -1;
}

// "&H" and "&O" literals keep the platform's widths: up to 16 bits read as a signed 16-bit
// number (&HFFFF is -1), up to 32 bits as a signed 32-bit number.
double radixNumber(const std::string& s, std::size_t i, int base) {
    std::uint64_t v = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        int d = digitValue(s[i], base);
        if (d < 0) break;
        any = true;
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (v > 0xFFFFFFFFull) return HUGE_VAL;
    }
    if (!any) return 0;
    if (v <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

}  // namespace

double ReadNumber(std::string_view text) {
    std::string s;
    for (char c : text)
        if (!skipped(c)) s += c;

    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h') return radixNumber(s, 2, 16);
        if (s[1] == 'O' || s[1] == 'o') return radixNumber(s, 2, 8);
        return 0;
    }

    std::string number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) number += s[i++];
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            digits = true;
            number += s[i];
        } else if (s[i] == '.' && !point) {
            point = true;
            number += '.';
        } else {
            break;
        }
    }
    if (!digits) return 0;
    // An exponent counts only with at least one digit after its letter and optional sign.
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) exponent += s[j++];
        std::size_t start = j;
        while (j < s.size() && isDigit(s[j])) exponent += s[j++];
        if (j > start) number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

std::string NumberText(double value) {
    if (value == 0 || std::isnan(value)) return "0";
    if (std::isinf(value)) return value < 0 ? "-1E+308" : "1E+308";
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string s = buf;
    // "0.5" is written ".5", "-0.5" is written "-.5".
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    // %G gives two exponent digits at least ("1E+20"), as the platform writes them.
    return s;
}

}  // namespace vb::toolbox
