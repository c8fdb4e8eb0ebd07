/*
 * Looks up and changes single values in INI text held as Windows-1252 bytes, while callers pass
 * and receive UTF-8. Both directions split the bytes into lines and locate section and key with
 * the same search, so a write changes the very line a read would return. The pure functions take
 * the file's bytes, or nullopt where there are none, and the two file functions at the end wrap
 * them with a whole-file read and write. A write splices its entry in by byte offsets, leaving the
 * other lines as they were.
 */
#include "platform/ini/Profile.h"

#include <vector>

#include "platform/text/BasicText.h"

namespace vb::ini {

namespace {

constexpr std::string_view Blanks = " \t";

// The early return matters: on a blank string, substr from npos would throw.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(Blanks) - first + 1);
}

// One line of the file: its text and where it starts and ends (the end before its line break).
struct Line {
    std::size_t begin = 0, end = 0, next = 0;  // next: after the line break
    std::string_view text;
};

// The lines hold views into `bytes`, which must outlive them. Empty input gives no lines.
std::vector<Line> splitLines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        Line line;
        line.begin = at;
        if (end == std::string_view::npos) {
            line.end = line.next = bytes.size();
        } else {
            line.end = end;
            // CR LF counts as one break, a lone CR or LF as one too: "a\r\nb" gives a line with
            // end 1 and next 3.
            line.next = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
        }
        line.text = bytes.substr(line.begin, line.end - line.begin);
        lines.push_back(line);
        at = line.next;
    }
    return lines;
}

// "[name]" with blanks around: the name, trimmed; nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// "key=value": the key, trimmed; nullopt for a line without "=" or a comment.
std::optional<std::string_view> keyName(std::string_view line) {
    const auto t = trim(line);
    if (t.empty() || t.front() == ';') return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return trim(line.substr(0, eq));
}

// The line must contain "=". One matching pair of quotes is removed and blanks inside it stay; the
// size check keeps a lone quote as the value.
std::string_view rawValue(std::string_view line) {
    std::string_view v = trim(line.substr(line.find('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

struct Place {
    std::optional<std::size_t> section;  // index of the section's header line
    std::optional<std::size_t> key;      // index of the key's line
    std::size_t lastInSection = 0;       // the last non-blank line of the section
};

// Names match without regard to case, and the first match wins: a later section of the same name
// is not searched.
Place find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Place p;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto name = sectionName(lines[i].text)) {
            if (p.section) break;  // the section has ended
            // The header counts as the last line at first, so a key added to an empty section
            // lands right below it.
            if (text::IEquals(*name, section)) p.section = p.lastInSection = i;
            continue;
        }
        if (!p.section) continue;
        if (!trim(lines[i].text).empty()) p.lastInSection = i;
        if (auto k = keyName(lines[i].text); k && text::IEquals(*k, key)) {
            p.key = i;
            break;
        }
    }
    return p;
}

std::string lineBreakOf(std::string_view bytes) {
    const auto at = bytes.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\r\n";
    if (bytes[at] == '\n') return "\n";
    return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace

ProfileString getProfileString(const std::optional<std::string>& bytes, std::string_view section, std::string_view key,
                               std::string_view fallback, int bufferSize) {
    std::string value;
    bool found = false;
    if (bytes) {
        const auto lines = splitLines(*bytes);
        const Place p = find(lines, text::Utf8ToCp1252(section), text::Utf8ToCp1252(key));
        if (p.key) {
            value = std::string(rawValue(lines[*p.key].text));
            found = true;
        }
    }
    if (!found) {
        value = text::Utf8ToCp1252(fallback);
        // For a fallback of blanks alone, npos + 1 wraps to 0 and the whole string is erased.
        value.erase(value.find_last_not_of(Blanks) + 1);
    }
    // One byte is kept for a terminator: a bufferSize of 5 returns at most 4 characters. The cut
    // and the returned length count Windows-1252 bytes, before the conversion to UTF-8.
    const std::size_t room = bufferSize > 0 ? static_cast<std::size_t>(bufferSize - 1) : 0;
    if (value.size() > room) value.resize(room);
    return {text::Cp1252ToUtf8(value), static_cast<int>(value.size())};
}

std::string putProfileString(const std::optional<std::string>& bytes, std::string_view section, std::string_view key,
                             std::string_view value) {
    const std::string sec = text::Utf8ToCp1252(section), k = text::Utf8ToCp1252(key);
    const std::string entry = k + "=" + text::Utf8ToCp1252(value);
    if (!bytes || bytes->empty()) return "[" + sec + "]\r\n" + entry + "\r\n";

    const std::string& old = *bytes;
    const std::string eol = lineBreakOf(old);
    const auto lines = splitLines(old);
    const Place p = find(lines, sec, k);
    if (p.key) {
        const Line& l = lines[*p.key];
        // The tail starts at the line's end, not at `next`, so the old line break is kept.
        return old.substr(0, l.begin) + entry + old.substr(l.end);
    }
    if (p.section) {
        const Line& l = lines[p.lastInSection];
        const bool broken = l.next > l.end;  // the line has its line break
        // Inserting after the last non-blank line keeps the blank lines before the next section:
        // "x=1", a blank line, "[b]" becomes "x=1", "y=2", the blank line, "[b]".
        return old.substr(0, l.end) + eol + entry + (broken ? old.substr(l.end) : eol);
    }
    const bool endsBroken = old.back() == '\n' || old.back() == '\r';
    return old + (endsBroken ? "" : eol) + "[" + sec + "]" + eol + entry + eol;
}

ProfileString GetPrivateProfileString(fs::FileSystem& files, std::string_view section, std::string_view key,
                                      std::string_view fallback, std::string_view path, int bufferSize) {
    return getProfileString(files.readWholeFile(path), section, key, fallback, bufferSize);
}

bool WritePrivateProfileString(fs::FileSystem& files, std::string_view section, std::string_view key,
                               std::string_view value, std::string_view path) {
    auto bytes = files.readWholeFile(path);
    if (!bytes && files.exists(path)) return false;  // there, but unreadable: never overwritten blind
    return files.writeWholeFile(path, putProfileString(bytes, section, key, value));
}

}  // namespace vb::ini
