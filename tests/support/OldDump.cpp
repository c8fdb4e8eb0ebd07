/*
 * Turns tables read by db::OldDatabase into stable text: dumpOldFile opens the file and appends
 * dumpOldTable for each table, which passes names through quoted() and values through
 * shownValue().
 */
#include "support/OldDump.h"

#include <cstdio>

namespace vb::test {

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        // Quotes and backslashes are escaped too, so a literal \x41 in the data cannot be mistaken
        // for an escaped byte.
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The leading word keeps kinds apart: the number 5 and the text "5" give different lines.
std::string shownValue(const db::Value& v) {
    if (db::isNull(v)) return "null";
    if (auto b = std::get_if<bool>(&v)) return *b ? "yes" : "no";
    if (auto n = std::get_if<std::int64_t>(&v)) return "number " + std::to_string(*n);
    return "text " + quoted(db::asText(v));
}

}  // namespace

std::string dumpOldTable(db::OldDatabase& old, const std::string& table) {
    std::string out = "table " + quoted(table) + "\n";
    const auto rows = old.readTable(table);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += "row " + std::to_string(r) + "\n";
        for (const auto& [field, value] : rows[r].fields) out += "  " + quoted(field) + " " + shownValue(value) + "\n";
    }
    return out;
}

std::string dumpOldFile(const std::filesystem::path& file) {
    auto old = db::OldDatabase::open(file);
    // Only the file name is printed, so copies in different folders give equal dumps.
    std::string out = "file " + file.filename().string() + "\n";
    for (const std::string& table : old->tables()) out += dumpOldTable(*old, table);
    return out;
}

}  // namespace vb::test
