/*
 * Parses a criteria string in one pass from left to right: a single index moves over blanks, field
 * name, equals sign and quoted value, and a departure from that order throws. quoteCriteriaValue
 * doubles the quotes that the parser halves, so a value quoted by the one comes back unchanged
 * from the other.
 */
#include "platform/db/Criteria.h"

#include "platform/db/Error.h"
#include "platform/text/BasicText.h"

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
    // A doubled quote yields one quote and skips both characters; a single one ends the value.
    // 'O''Neil' gives O'Neil, and '' gives an empty value.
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

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return text::IEquals(a, b); }

}  // namespace vb::db
