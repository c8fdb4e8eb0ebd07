#pragma once
// A field value of the settings database: no value, text, Yes/No, or a whole number.
#include <cstdint>
#include <string>
#include <variant>

namespace vb::db {

using Value = std::variant<std::monostate, std::string, bool, std::int64_t>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// The value as the program's text readers take it: no value is "", Yes/No is "True"/"False".
inline std::string asText(const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto b = std::get_if<bool>(&v)) return *b ? "True" : "False";
    if (auto n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
    return {};
}

}  // namespace vb::db
