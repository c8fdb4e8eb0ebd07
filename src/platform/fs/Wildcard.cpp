#include "platform/fs/Wildcard.h"

#include <cctype>
#include <vector>

#include "platform/text/Utf8.h"

namespace vb::fs {

namespace {

// Plain `*` / `?` matching of one character sequence against another, each character taken
// in one case by `fold`; iterative with backtracking to the last star.
template <class Chars, class Fold>
bool globMatch(const Chars& p, const Chars& s, Fold fold) {
    size_t pi = 0, si = 0, starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && fold(p[pi]) == fold(s[si])))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starS = si;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

// Matching without regard to case; "?" stands for one character, whatever its width in bytes.
bool globMatch(std::string_view pattern, std::string_view name) {
    if (text::utf8::isAscii(pattern) && text::utf8::isAscii(name))
        return globMatch(pattern, name, [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
    return globMatch(text::utf8::decode(pattern), text::utf8::decode(name), text::utf8::lower);
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (pattern.empty() || name.empty()) return false;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
        std::string_view stem = pattern.substr(0, pattern.size() - 2);
        if (globMatch(pattern, name)) return true;
        return name.find('.') == std::string_view::npos && globMatch(stem, name);
    }
    if (pattern.back() == '.' && pattern != "." && pattern != "..") {
        std::string_view stem = pattern.substr(0, pattern.size() - 1);
        if (stem.empty()) return false;
        return globMatch(stem, name) && name.find('.') == std::string_view::npos;
    }
    return globMatch(pattern, name);
}

}  // namespace vb::fs
