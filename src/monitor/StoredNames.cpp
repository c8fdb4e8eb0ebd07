/*
 * Takes stored dictation names apart and puts new stamps into them. A stored name is an encoded
 * folder, an "=" and a file name in one of two blank-separated layouts, plain or demographic,
 * chosen by the ending. Parsing is lenient and keeps the fields read before a token was missing,
 * while re-stamping checks the whole stamp first and gives nothing if it does not fit. Both rely
 * on the same stamp order of month, day, year, hour, minute and second, so a change to one side
 * needs the same change in the other.
 */
#include "monitor/StoredNames.h"

#include <cmath>
#include <optional>

#include "platform/text/BasicText.h"

namespace vb::monitor {

namespace {

constexpr long MaxStoredName = 255;

// Reads tokens left to right; each ends at a given character, which the reader then passes.
class TokenReader {
public:
    // The reader keeps only a view, so the text must outlive it and stay unchanged. The functions
    // below read from FileName and write to other fields.
    explicit TokenReader(std::string_view s, std::size_t from = 0) : s_(s), at_(from) {}

    // The text up to the next `end`; nothing when there is none.
    std::optional<std::string> upTo(char end) {
        // Two blanks in a row give an empty token; they are not taken as one. When the end is
        // missing the position stays where it was.
        auto cut = s_.find(end, at_);
        if (cut == std::string_view::npos) return std::nullopt;
        std::string token(s_.substr(at_, cut - at_));
        at_ = cut + 1;
        return token;
    }
    // Up to whichever of two ends comes first; `which` receives it.
    std::optional<std::string> upToEither(char a, char b, char& which) {
        auto cut = s_.find_first_of(std::string{a, b}, at_);
        if (cut == std::string_view::npos) return std::nullopt;
        which = s_[cut];
        std::string token(s_.substr(at_, cut - at_));
        at_ = cut + 1;
        return token;
    }
    std::size_t position() const { return at_; }

private:
    std::string_view s_;
    std::size_t at_;
};

std::string asNumber(const std::string& token) { return text::Str(text::ValInt(token)); }

// Goes by the value, not by the number of characters, and so expects a part without leading zeros,
// as stampOf writes it: "7" becomes "07", "12" stays.
std::string twoDigits(const std::string& part) { return text::ValInt(part) < 10 ? "0" + part : part; }

struct Stamp {
    std::string month, day, year, hour, minute, second;
};

void setDate(ParsedDictationName& p, const Stamp& s) {
    p.Date = twoDigits(s.month) + "/" + twoDigits(s.day) + "/" + s.year;
}
void setTime(ParsedDictationName& p, const Stamp& s) {
    p.Time = twoDigits(s.hour) + ":" + twoDigits(s.minute) + ":" + twoDigits(s.second);
}
void setSortKey(ParsedDictationName& p, const Stamp& s) {
    // The stamp "3 7 2020 9 5 2" gives "20200307090502". With parts of fixed width, comparing keys
    // as text also compares them in time.
    p.SortKey =
        s.year + twoDigits(s.month) + twoDigits(s.day) + twoDigits(s.hour) + twoDigits(s.minute) + twoDigits(s.second);
}

// Sixteen blank-separated tokens, the last ended by "_".
void readDemographic(ParsedDictationName& p) {
    TokenReader r(p.FileName);
    auto token = [&r] { return r.upTo(' '); };
    auto system = token();
    if (!system) return;
    p.System = *system;
    // The second token is passed over, as is the fifteenth further down. They must still be there,
    // or the tokens after them would be read into the wrong fields.
    if (!token()) return;
    auto author = token();
    if (!author) return;
    p.Author = *author;
    auto id = token();
    if (!id) return;
    p.Id = asNumber(*id);

    Stamp s;
    for (std::string* part : {&s.month, &s.day, &s.year}) {
        auto t = token();
        if (!t) return;
        *part = *t;
    }
    // Set only once all three parts are read, so a name that breaks off within the date leaves
    // Date empty and not half filled.
    setDate(p, s);
    for (std::string* part : {&s.hour, &s.minute, &s.second}) {
        auto t = token();
        if (!t) return;
        *part = *t;
    }
    setTime(p, s);

    for (std::string* field : {&p.Dept, &p.ExcAsg, &p.Work}) {
        auto t = token();
        if (!t) return;
        *field = asNumber(*t);
    }
    auto subject = token();
    if (!subject) return;
    p.Subject = *subject;
    if (!token()) return;
    auto priority = r.upTo('_');
    if (!priority) return;
    p.Priority = *priority;
    // The key comes last: a demographic name cut short after its stamp has Date and Time but an
    // empty SortKey.
    setSortKey(p, s);
}

// The recorder file's first eight characters, the stamp, then the optional tags.
void readPlain(ParsedDictationName& p) {
    const std::string& name = p.FileName;
    // Taken by position before anything is checked, so even a name without a stamp gets them:
    // "ABCD1234.wav" gives Author "ABCD" and Subject "1234".
    p.Author = text::Left(name, 4);
    p.Subject = text::Mid(name, 5, 4);
    auto firstBlank = name.find(' ');
    if (firstBlank == std::string::npos) return;
    TokenReader r(name, firstBlank + 1);
    Stamp s;
    for (std::string* part : {&s.month, &s.day, &s.year, &s.hour, &s.minute}) {
        auto t = r.upTo(' ');
        if (!t) return;
        *part = *t;
    }
    char ended = 0;
    // The second ends at a blank when tags follow and at the dot when none do; the character found
    // decides whether tags are looked for.
    auto second = r.upToEither(' ', '.', ended);
    if (!second) return;
    s.second = *second;
    std::size_t afterSecond = r.position();
    setDate(p, s);
    setTime(p, s);
    setSortKey(p, s);

    if (ended == ' ') {
        TokenReader tags(name, afterSecond);
        char tagEnd = 0;
        auto tag = tags.upToEither(' ', '.', tagEnd);
        if (!tag) return;
        // The work type is read only when it is the first tag. Any other first tag, such as
        // PRIORITY, is left to the check before the dot.
        if (*tag == "WORKTYPE" && tagEnd == ' ') {
            auto work = tags.upToEither(' ', '.', tagEnd);
            if (!work) return;
            p.Work = asNumber(*work);
        }
    }
    // The dot that ends the name proper: the one at or after the end of the second.
    auto dot = name.find('.', afterSecond - 1);
    if (dot == std::string::npos) return;
    // "ABCD1234 3 7 2020 9 5 2 WORKTYPE 12 PRIORITY.wav" has PRIORITY in the eight characters
    // before the dot and gives "P". The test on dot keeps the subtraction from going below 0.
    p.Priority = dot >= 8 && name.compare(dot - 8, 8, "PRIORITY") == 0 ? "P" : "0";
}

}  // namespace

void ParseDictationFileName(std::string_view storedName, ParsedDictationName& parsed) {
    // Reset first, because callers reuse the same object: a field this name does not give must not
    // keep the value of the one before.
    parsed = ParsedDictationName{};
    if (text::Len(storedName) > MaxStoredName) return;
    auto eq = storedName.find('=');
    // Without "=" even FileName stays empty.
    if (eq == std::string_view::npos) return;
    parsed.SendTo = std::string(storedName.substr(0, eq));
    parsed.FileName = std::string(storedName.substr(eq + 1));
    std::string ending = text::Right(parsed.FileName, 3);
    if (ending == "wav" || ending == "dss") readPlain(parsed);
    else readDemographic(parsed);
}

ParsedDictationName ParseDictationFileName(std::string_view storedName) {
    ParsedDictationName parsed;
    ParseDictationFileName(storedName, parsed);
    return parsed;
}

std::string FormatDuration(double ms) {
    // Written as a negation so that a length that is not a number also ends here and never reaches
    // the conversion.
    if (!(ms > 0)) return "00:00:00";
    // Part seconds are dropped: 3725999 ms is 3725 s, which makes 1 hour, 2 minutes and 5 seconds,
    // "01:02:05".
    auto seconds = static_cast<long long>(std::trunc(ms / 1000));
    long long hours = seconds / 3600;
    seconds -= hours * 3600;
    long long minutes = seconds / 60;
    seconds -= minutes * 60;
    return text::ZeroPad(hours, 2) + ":" + text::ZeroPad(minutes, 2) + ":" + text::ZeroPad(seconds, 2);
}

namespace {
// Digits only and at least one, so a sign or the empty token between two blanks makes the stamp
// unfit.
bool isNumber(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

std::string stampOf(const ui::LocalTime& t) {
    return std::to_string(t.month) + " " + std::to_string(t.day) + " " + std::to_string(t.year) + " " +
           std::to_string(t.hour) + " " + std::to_string(t.minute) + " " + std::to_string(t.second);
}

// Stem, blank, six numbers, then nothing, a blank or the extension's dot.
std::optional<std::string> restampPlain(std::string_view file, const std::string& stamp) {
    auto blank = file.find(' ');
    if (blank == std::string_view::npos || blank == 0) return std::nullopt;
    std::size_t at = blank + 1;
    // The first five numbers must each end in a blank. The sixth is handled after the loop, since
    // it may also end at the dot or with the text.
    for (int part = 1; part <= 5; ++part) {
        auto end = file.find(' ', at);
        if (end == std::string_view::npos || !isNumber(file.substr(at, end - at))) return std::nullopt;
        at = end + 1;
    }
    auto end = file.find_first_of(" .", at);
    if (end == std::string_view::npos) end = file.size();
    if (!isNumber(file.substr(at, end - at))) return std::nullopt;
    // What follows the sixth number is copied from its ending character on, so tags and extension
    // keep the blank or dot before them.
    return std::string(file.substr(0, blank + 1)) + stamp + std::string(file.substr(end));
}

// Tokens 5 to 10 are the stamp: the text up to the fourth blank and from the tenth on stay.
std::optional<std::string> restampDemographic(std::string_view file, const std::string& stamp) {
    // All ten blanks must be found, as the tenth closes the last number of the stamp.
    std::size_t blanks[10];
    std::size_t at = 0;
    for (auto& b : blanks) {
        b = file.find(' ', at);
        if (b == std::string_view::npos) return std::nullopt;
        at = b + 1;
    }
    for (int token = 5; token <= 10; ++token) {
        // Token n lies between blanks[n - 2] and blanks[n - 1]: token 5, the month, between the
        // fourth and the fifth blank.
        std::size_t from = blanks[token - 2] + 1;
        if (!isNumber(file.substr(from, blanks[token - 1] - from))) return std::nullopt;
    }
    return std::string(file.substr(0, blanks[3] + 1)) + stamp + std::string(file.substr(blanks[9]));
}
}  // namespace

std::optional<std::string> RestampStoredName(std::string_view storedName, const ui::LocalTime& now) {
    auto eq = storedName.find('=');
    // Unlike parsing, this also accepts a name without "=": the folder part is then empty and the
    // whole text is the file name.
    std::size_t fileFrom = eq == std::string_view::npos ? 0 : eq + 1;
    std::string_view folder = storedName.substr(0, fileFrom);
    std::string_view file = storedName.substr(fileFrom);
    std::string ending = text::Right(storedName, 4);
    std::string stamp = stampOf(now);
    auto restamped = ending == ".dss" || ending == ".wav" ? restampPlain(file, stamp) : restampDemographic(file, stamp);
    if (!restamped) return std::nullopt;
    return std::string(folder) + *restamped;
}

std::string DecodedSendTo(std::string_view encoded) {
    // "C;`Jobs`In" becomes "C:\Jobs\In". The encoded form is needed because Windows allows neither
    // a colon nor a backslash within a file name.
    std::string out(encoded);
    for (char& c : out) {
        if (c == ';') c = ':';
        else if (c == '`') c = '\\';
    }
    return out;
}

std::string EncodedSendTo(std::string_view folder) {
    std::string out(folder);
    for (char& c : out) {
        if (c == ':') c = ';';
        else if (c == '\\') c = '`';
    }
    return out;
}

}  // namespace vb::monitor
