#include "platform/fs/Wildcard.h"

#include <cctype>

namespace vb::fs {

namespace {

char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Plain `*` / `?` matching, iterative with backtracking to the last star.
bool globMatch(std::string_view p, std::string_view s) {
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
