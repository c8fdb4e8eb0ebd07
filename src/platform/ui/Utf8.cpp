/*
 * Finds character borders by telling continuation bytes from all others, without validating the
 * text. Counting, cutting and deleting work on the bytes directly; decode and append convert to
 * and from code points.
 */
#include "platform/ui/Utf8.h"

namespace vb::ui::utf8 {

namespace {
// Continuation bytes have the bit form 10xxxxxx.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}

std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The mask keeps the lead byte's payload: for E2 82 AC, extra is 2, the mask 0x0F and cp
        // starts at 2, ending as 0x20AC.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        std::size_t j = i + 1;
        // A sequence broken off early ends here, and the next byte starts a new character.
        for (int k = 0; k < extra && j < s.size() && continuation(static_cast<unsigned char>(s[j])); ++k, ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        out.push_back(cp);
        i = j;
    }
    return out;
}

void append(std::string& s, char32_t c) {
    if (c < 0x80) {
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

std::size_t length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!continuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

std::string cut(std::string_view s, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The cut falls before the lead byte of character n + 1, so the nth keeps its continuation
        // bytes.
        if (!continuation(static_cast<unsigned char>(s[i])) && count++ == n) return std::string(s.substr(0, i));
    }
    return std::string(s);
}

void popBack(std::string& s) {
    while (!s.empty()) {
        bool lead = !continuation(static_cast<unsigned char>(s.back()));
        s.pop_back();
        if (lead) return;
    }
}

}  // namespace vb::ui::utf8
