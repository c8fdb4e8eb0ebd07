/*
 * Turns path text into a root and a list of checked components, and back into text.
 * parseLogicalPath recognises the root by its first characters, splits the rest at either slash
 * and lets normaliseInto fold the dots and refuse names that isSafeName refuses. The same name
 * check guards server and share names and fitsAsFileName. Nothing here touches the disk, and
 * letter case survives until key() folds it.
 */
#include "platform/fs/LogicalPath.h"

#include "platform/text/BasicText.h"

#include <cctype>

namespace vb::fs {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Splits at either separator, dropping the empty pieces that doubled separators leave.
std::vector<std::string_view> splitComponents(std::string_view s) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // The extra pass at i == s.size() closes the last piece. "A//B" gives A at i = 1, nothing at i
    // = 2, where start is also 2, and B at i = 4.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || isSeparator(s[i])) {
            if (i > start) out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

bool normaliseInto(const std::vector<std::string_view>& pieces, size_t from, std::vector<std::string>& out) {
    for (size_t i = from; i < pieces.size(); ++i) {
        std::string_view p = pieces[i];
        if (p == ".") continue;
        // A ".." at the root is dropped, not refused: "C:\A\..\..\B" becomes "C:\B". Dots are
        // handled before isSafeName, which would refuse them.
        if (p == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        if (!isSafeName(p)) return false;
        out.emplace_back(p);
    }
    return true;
}

}  // namespace

bool fitsAsFileName(std::string_view name) { return name.size() <= kMaxNameBytes && isSafeName(name); }

std::string temporaryName(std::string_view target, std::string_view suffix, std::size_t maxBytes) {
    std::string name = "." + std::string(target) + std::string(suffix);
    // "a.wav" with ".vbtmp" gives ".a.wav.vbtmp", 12 bytes. A target of 250 bytes would need 257,
    // over the default 255, so it gets the hashed form of 4 + 16 + 6 = 26 bytes. That form is not
    // measured against maxBytes.
    if (name.size() <= maxBytes) return name;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : target) hash = (hash ^ c) * 1099511628211ull;
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    // Filled from the right, lowest four bits first, so the digits read in the usual order and
    // leading zeros stay.
    for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = digits[hash & 15];
    return ".vb-" + hex + std::string(suffix);
}

bool isTemporaryName(std::string_view name, std::string_view suffix) {
    // The extra 1 is the leading dot; the strict comparison asks for at least one byte between it
    // and the suffix.
    return name.size() > suffix.size() + 1 && name.front() == '.' && name.ends_with(suffix);
}

bool isSafeName(std::string_view name) {
    if (name.empty()) return false;
    if (name.find_first_not_of('.') == std::string_view::npos) return false;
    for (char ch : name) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for
        // control characters without this cast.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return false;
        switch (c) {
            case '\\':
            case '/':
            case ':':
            case '<':
            case '>':
            case '"':
            case '|':
            case '?':
            case '*': return false;
            default: break;
        }
    }
    return true;
}

std::optional<LogicalPath> parseLogicalPath(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    LogicalPath p;
    if (text.size() >= 2 && isSeparator(text[0]) && isSeparator(text[1])) {
        auto pieces = splitComponents(text.substr(2));
        // Server and share are checked before any folding, so ".." can stand for neither, and a
        // later ".." cannot remove them: they never enter the components.
        if (pieces.size() < 2 || !isSafeName(pieces[0]) || !isSafeName(pieces[1])) return std::nullopt;
        p.kind = LogicalPath::Kind::Share;
        p.server = pieces[0];
        p.share = pieces[1];
        if (!normaliseInto(pieces, 2, p.components)) return std::nullopt;
        return p;
    }
    if (text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
        isSeparator(text[2])) {
        p.kind = LogicalPath::Kind::Drive;
        p.letter = text[0];
        if (!normaliseInto(splitComponents(text.substr(3)), 0, p.components)) return std::nullopt;
        return p;
    }
    return std::nullopt;
}

std::string LogicalPath::text() const {
    std::string out;
    if (kind == Kind::Drive) {
        out = std::string(1, letter) + ":\\";
        // A drive root already ends in a backslash, so separators go only between components; a
        // share root has none, so below each component brings its own.
        for (size_t i = 0; i < components.size(); ++i) {
            if (i) out += '\\';
            out += components[i];
        }
        return out;
    }
    out = "\\\\" + server + "\\" + share;
    for (const auto& c : components) out += "\\" + c;
    return out;
}

std::string LogicalPath::key() const { return text::LCase(text()); }

std::string LogicalPath::name() const { return components.empty() ? std::string() : components.back(); }

LogicalPath LogicalPath::parent() const {
    LogicalPath p = *this;
    if (!p.components.empty()) p.components.pop_back();
    return p;
}

LogicalPath LogicalPath::child(std::string_view name) const {
    LogicalPath p = *this;
    p.components.emplace_back(name);
    return p;
}

}  // namespace vb::fs
