/*
 * Turns codes into texts, checks and rewrites hosts, folders and file names, and reads what a
 * server replied or listed, mostly as functions that keep nothing between calls. Input that does
 * not fit gives an empty result, 0 or false. Digits are counted before conversion, so an overlong
 * number is turned away instead of overflowing. For a listing, sizeInListing splits the text into
 * lines, and listedFile cuts each into words whose offsets let the name be taken from the
 * untouched line. CommandReplies alone carries state: each call of sent decides whether the lines
 * passed to received afterwards are kept.
 */
#include "platform/ftp/FtpText.h"

#include "platform/ftp/FtpEngine.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace vb::ftp {

namespace {

struct CodeText {
    int code;
    const char* text;
};

// CannotOpenFile takes its text from the constant in FtpEngine.h, because callers compare against
// that string and a second spelling here could drift from it. A code without a row gets an empty
// text from codeText.
constexpr CodeText kTexts[] = {
    {BadChannel, "Invalid channel."},
    {ForbiddenCharacter, "An argument holds a line break or a zero character."},
    {BadHost, "Invalid server address."},
    {CannotConnect, "Cannot connect to the server."},
    {LoginRefused, "The server refused the login."},
    {TimedOut, "The server did not answer in time."},
    {ServerFolderMissing, "The server folder cannot be opened."},
    {LocalFolderMissing, "The local folder cannot be opened."},
    {CannotOpenFile, CannotOpenFileText},
    {FileRefused, "The server refused the file."},
    {ConnectionLost, "The connection to the server was lost."},
    {NotConfirmed, "The server did not confirm the file."},
    {TransferRunning, "A transfer is running."},
    {NotConnected, "Not connected."},
    {EngineFailure, "The FTP engine failed."},
    {BadName, "Invalid file name."},
    {NoTransfer, "No transfer has run."},
    {RenameRefused, "The server refused to rename the file."},
};

// An empty string is not a number here, so callers need no check of their own before converting.
// The cast matters because isdigit is undefined for negative char values.
bool allDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string lowerCase(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The words of a listing line with where each begins.
struct Word {
    std::string text;
    // Byte offset in the line; nameAfter needs it, since joining words again would lose runs of
    // blanks inside a file name.
    size_t at;
};

std::vector<Word> words(const std::string& line) {
    std::vector<Word> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of the line leave i equal to start, and no empty word is added.
        if (i > start) out.push_back({line.substr(start, i - start), start});
    }
    return out;
}

bool isMonth(const std::string& s) {
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (s.size() != 3) return false;
    const std::string lower = lowerCase(s);
    return std::any_of(std::begin(months), std::end(months), [&](const char* m) { return lower == m; });
}

// "09:00", "9:00", or a year.
bool isClockOrYear(const std::string& s) {
    // "2026" passes and "900" does not. For a clock exactly two digits must follow the colon:
    // "9:00" has its colon at 1 and a size of 4, while "09:00AM" is too long.
    if (allDigits(s)) return s.size() == 4;
    auto colon = s.find(':');
    return colon != std::string::npos && colon >= 1 && colon <= 2 && s.size() == colon + 3 &&
           allDigits(s.substr(0, colon)) && allDigits(s.substr(colon + 1));
}

// The rest of the line after word `w` and the one blank that ends it: a name, blanks and all.
std::string nameAfter(const std::string& line, const Word& w) {
    // Skips a single blank only, so a name that itself begins with a blank keeps it.
    size_t from = w.at + w.text.size() + 1;
    return from < line.size() ? line.substr(from) : std::string();
}

}  // namespace

std::string codeText(int code) {
    for (const auto& t : kTexts)
        if (t.code == code) return t.text;
    return {};
}

bool endsItemOnly(int code) { return code == FileRefused || code == NotConfirmed || code == RenameRefused; }

// ---- names and folders

bool holdsLineBreakOrZero(const std::string& s) {
    // The length 3 is needed: without it the string would end at the zero character and never
    // search for it.
    return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool holdsControlCharacter(const std::string& s) {
    // Without the cast, bytes from 0x80 up, as in UTF-8 names, would be negative where char is
    // signed and count as control characters.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool plainHost(const std::string& host) {
    auto colon = host.find(':');
    std::string name = host.substr(0, colon);
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    if (colon == std::string::npos) return true;
    // A second colon lands in the port and fails the digit check, so "a:1:2" is refused.
    std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // Five digits at most reach stoi, so it cannot overflow; "70000" converts and then fails the
    // range.
    int n = std::stoi(port);
    return n >= 1 && n <= 65535;
}

bool plainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

std::string percentEncode(const std::string& segment) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps c >> 4 within 0 to 15 as an index: a blank, 0x20, gives "%20".
    for (unsigned char c : segment) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::vector<std::string> folderSegments(const std::string& folder) {
    std::vector<std::string> out;
    std::string segment;
    for (char c : folder) {
        if (c == '/' || c == '\\') {
            // Doubled, leading and trailing separators give no empty segments: "/in//typing/"
            // yields "in" and "typing".
            if (!segment.empty()) out.push_back(segment);
            segment.clear();
        } else {
            segment += c;
        }
    }
    if (!segment.empty()) out.push_back(segment);
    return out;
}

bool fromRoot(const std::string& folder) {
    return !folder.empty() && (folder.front() == '/' || folder.front() == '\\');
}

std::string folderUrlPath(const std::string& folder) {
    std::string out;
    for (const auto& s : folderSegments(folder)) out += percentEncode(s) + "/";
    // "/in" becomes "%2Fin/", and the bare root "/" becomes "%2F/", so the result still ends in a
    // slash.
    if (fromRoot(folder)) out = "%2F" + (out.empty() ? "/" : out);
    return out;
}

std::string folderCommandPrefix(const std::string& folder, const std::string& entryPath) {
    std::string prefix;
    for (const auto& s : folderSegments(folder)) prefix += s + "/";
    if (fromRoot(folder)) return "/" + prefix;
    // Segments stay unencoded, since commands carry plain names. With "/home/x" the folder "in"
    // gives "/home/x/in/"; an entry path of "/" gets no second slash.
    if (!entryPath.empty()) return (entryPath.back() == '/' ? entryPath : entryPath + "/") + prefix;
    return prefix;
}

// ---- replies

std::optional<std::int64_t> digitsAt(const std::string& s, size_t from) {
    size_t end = from;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
    // Any 18-digit number fits in 64 bits, while some of 19 digits do not; a longer run gives
    // nothing rather than a cut number.
    if (end == from || end - from > 18) return std::nullopt;
    return std::stoll(s.substr(from, end - from));
}

int lastReplyCode(const std::vector<std::string>& replies) {
    // Searched from the end, so "150 Opening" followed by "226 Done" gives 226.
    for (auto r = replies.rbegin(); r != replies.rend(); ++r)
        if (r->size() >= 4 && (*r)[3] == ' ' && allDigits(r->substr(0, 3))) return std::stoi(r->substr(0, 3));
    return 0;
}

bool repliedWith(const std::vector<std::string>& replies, const char* code) {
    return std::any_of(replies.begin(), replies.end(), [&](const std::string& r) { return r.rfind(code, 0) == 0; });
}

std::optional<std::int64_t> sizeInSizeReply(const std::vector<std::string>& replies) {
    for (const auto& r : replies)
        if (r.rfind("213 ", 0) == 0)
            if (auto n = digitsAt(r, 4)) return n;
    return std::nullopt;
}

std::optional<std::int64_t> sizeInMlstReply(const std::vector<std::string>& replies) {
    for (const auto& r : replies) {
        const std::string lower = lowerCase(r);
        auto at = lower.find("size=");
        // The character before must begin a fact, so "maxsize=9" is not taken for the size. In "
        // type=file;size=5000" the match is at 11 and the digits start at 16. Lower-casing keeps
        // the length, so offsets hold in the original line.
        if (at != std::string::npos && (at == 0 || lower[at - 1] == ' ' || lower[at - 1] == ';'))
            if (auto n = digitsAt(r, at + 5)) return n;
    }
    return std::nullopt;
}

std::string timeInMdtmReply(const std::vector<std::string>& replies) {
    for (const auto& r : replies) {
        if (r.rfind("213 ", 0) != 0) continue;
        // The first "213 " line settles the answer, even if nothing follows the code; the text is
        // returned without checking that it is a time.
        std::string t = r.substr(4);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
        return t;
    }
    return "";
}

// A command goes out in one piece but for a socket that takes only part of it at once: what
// is told may then be its start alone.
void CommandReplies::sent(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Commands match strictly in order. With "RNFR a" and "RNTO b" awaited, a "USER x" before them
    // or a "CWD /" after them switches recording off. An empty line is excluded because it would
    // be a prefix of any command.
    answering_ = next_ < commands_.size() && !line.empty() && commands_[next_].starts_with(line);
    if (answering_) ++next_;
}

void CommandReplies::received(const std::string& line) {
    // Every line until the next command goes out is kept, so replies of several lines stay whole;
    // lines before the first command are dropped.
    if (answering_) replies_.push_back(line);
}

// ---- listings

std::vector<std::string> listingLines(const std::string& listing) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        // A last line without a newline still counts; start then passes the end and the loop
        // stops.
        if (end == std::string::npos) end = listing.size();
        out.push_back(listing.substr(start, end - start));
        if (out.back().ends_with('\r')) out.back().pop_back();
        start = end + 1;
    }
    return out;
}

std::optional<ListedFile> listedFile(const std::string& line) {
    const auto w = words(line);
    // The shortest form accepted, the DOS one, has four words: date, time, size and name. This
    // also makes w[1] and w[2] valid below.
    if (w.size() < 4) return std::nullopt;
    const std::string& first = w[0].text;
    if (first.size() >= 10 && std::string("-dlbcps").find(first[0]) != std::string::npos) {
        if (first[0] != '-') return std::nullopt;
        // The size stands just before the month; between one and three words precede it.
        for (size_t m = 2; m <= 5 && m + 2 < w.size(); ++m) {
            // The neighbours are checked along with the month, so an owner or group called "may"
            // is passed over. In "-rw-r--r-- 1 owner group 1234 Dec 16 09:00 name" the match is m
            // = 5, with the size in w[4].
            if (!isMonth(w[m].text) || !allDigits(w[m + 1].text) || w[m + 1].text.size() > 2 ||
                !isClockOrYear(w[m + 2].text) || !allDigits(w[m - 1].text))
                continue;
            auto size = digitsAt(w[m - 1].text, 0);
            std::string name = nameAfter(line, w[m + 2]);
            if (!size || name.empty()) return std::nullopt;
            return ListedFile{name, *size};
        }
        return std::nullopt;
    }
    // The length test comes first, which makes positions 2 and 5 valid to read; four-digit years
    // pass too.
    const bool dosDate = first.size() >= 8 && first[2] == '-' && first[5] == '-' && allDigits(first.substr(0, 2));
    if (dosDate && w[1].text.find(':') != std::string::npos) {
        if (!allDigits(w[2].text)) return std::nullopt;  // "<DIR>"
        auto size = digitsAt(w[2].text, 0);
        std::string name = nameAfter(line, w[2]);
        if (!size || name.empty()) return std::nullopt;
        return ListedFile{name, *size};
    }
    return std::nullopt;
}

std::optional<std::int64_t> sizeInListing(const std::string& listing, const std::string& name) {
    for (const std::string& line : listingLines(listing)) {
        auto f = listedFile(line);
        if (!f) continue;
        std::string listed = f->name;
        if (auto slash = listed.find_last_of('/'); slash != std::string::npos) listed.erase(0, slash + 1);
        // The comparison is case-sensitive and the first match wins. A listed "in/a.txt" was cut
        // to "a.txt" above, so it matches the bare name.
        if (listed == name) return f->size;
    }
    return std::nullopt;
}

}  // namespace vb::ftp
