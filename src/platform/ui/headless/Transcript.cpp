/*
 * Collects the lines of a headless run in memory. add stamps each with the clock's time at that
 * moment; callers quote free text first, since add writes it as it stands.
 */
#include "platform/ui/headless/Transcript.h"

#include <cstdio>

namespace vb::ui::headless {

std::string Transcript::stamp(Millis ms) {
    char buf[32];
    // The remainder is padded to three digits: 12005 ms gives "+12.005", where a bare 5 would read
    // as half a second.
    std::snprintf(buf, sizeof buf, "+%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return buf;
}

std::string Transcript::quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

void Transcript::add(const std::string& kind, const std::string& text) {
    std::string line = stamp(clock_()) + " " + kind;
    if (!text.empty()) line += " " + text;
    lines_.push_back(std::move(line));
}

std::string Transcript::str() const {
    std::string out;
    for (const auto& l : lines_) out += l + "\n";
    return out;
}

}  // namespace vb::ui::headless
