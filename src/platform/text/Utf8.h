#pragma once
// The program's text is Unicode, held as UTF-8; files that hold Windows-1252 are converted at
// the point where they are read or written. A character is one code point: a well-formed UTF-8
// sequence of one to four bytes. A byte that starts no well-formed sequence (a name written in
// another code page, say) is one character of its own, read as its Windows-1252 letter, so
// counting and cutting never fail and never split a letter.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vb::text::utf8 {

// Bytes of the character that begins at byte `at` (0 at the end of s).
std::size_t charSize(std::string_view s, std::size_t at);
// True when byte `at` begins a character (or is the end of s).
bool startsChar(std::string_view s, std::size_t at);
// Byte offset of character `n` (0-based); s.size() when s has n characters or fewer.
std::size_t offsetOf(std::string_view s, std::size_t n);

std::size_t length(std::string_view s);
// Whether every byte is ASCII: each character is then one byte and its own code point.
bool isAscii(std::string_view s);
// At most n characters.
std::string cut(std::string_view s, std::size_t n);

// Characters as code points. A stray byte b becomes kStray + b, outside Unicode, so it only
// ever equals the same byte, and append writes it back as that byte: a round trip keeps
// every byte.
inline constexpr char32_t kStray = 0x110000;
char32_t take(std::string_view s, std::size_t& at);
std::vector<char32_t> decode(std::string_view s);
void append(std::string& s, char32_t c);

// A control character: C0 (U+0000 to U+001F), DEL or C1 (U+0080 to U+009F). A stray byte is
// none: it stands for a letter of the Windows code page.
constexpr bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
bool holdsControl(std::string_view s);

// Case of the letters the Windows code page holds (ASCII, Latin-1, and the Œ Š Ž Ÿ of its
// upper half); every other character is its own case.
char32_t lower(char32_t c);
char32_t upper(char32_t c);
// The same text as well-formed UTF-8: every stray byte replaced by its Windows-1252 letter.
// For showing a name that came from outside, never for finding the file again.
std::string readable(std::string_view s);

// The Windows-1252 letter of a byte (bytes the code page leaves undefined keep their value).
char32_t fromCp1252(unsigned char b);
// The Windows-1252 byte of a code point, or none.
bool toCp1252(char32_t c, char& out);

}  // namespace vb::text::utf8
