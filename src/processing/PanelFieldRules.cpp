/*
 * Turns text typed in a panel box into a plain number or a restricted word, falling back to "0".
 */
#include "processing/PanelFieldRules.h"

#include <cmath>
#include <sstream>

#include "platform/text/BasicText.h"

namespace vb::processing {

std::string NormalizedNumberText(std::string_view text) {
    const double v = text::Val(text);
    // Whole values below 1e15 fit a long long and print without an exponent; 2.5 goes through the
    // stream.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::ostringstream out;
    out.precision(15);
    out << v;
    return out.str();
}

std::string PanelSubjectText(std::string_view text) {
    std::size_t kept = 0;
    while (kept < text.size()) {
        const char c = text[kept];
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!allowed) break;
        ++kept;
    }
    return kept == 0 ? "0" : std::string(text.substr(0, kept));
}

}  // namespace vb::processing
