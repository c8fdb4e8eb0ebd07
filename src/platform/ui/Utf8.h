#pragma once
// Character-wise editing of UTF-8 text, as the text boxes count characters, not bytes.
#include <string>
#include <string_view>
#include <vector>

namespace vb::ui::utf8 {

std::vector<char32_t> decode(std::string_view s);
void append(std::string& s, char32_t c);
std::size_t length(std::string_view s);
// At most n characters.
std::string cut(std::string_view s, std::size_t n);
void popBack(std::string& s);

}  // namespace vb::ui::utf8
