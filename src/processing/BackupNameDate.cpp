#include "processing/BackupNameDate.h"

#include <string>
#include <vector>

#include "platform/text/BasicText.h"

namespace vb::processing {

using namespace vb::text;

namespace {

using Tokens = std::vector<std::string>;

// A number written with minDigits to maxDigits ASCII digits and nothing else; -1 otherwise.
int number(std::string_view s, size_t minDigits = 1, size_t maxDigits = 2) {
    if (s.size() < minDigits || s.size() > maxDigits) return -1;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::optional<LocalTime> valid(const LocalTime& t) {
    if (IsValidLocalTime(t)) return t;
    return std::nullopt;
}

// Month, day, four-digit year, hour, minute and second in six tokens from `at`.
std::optional<LocalTime> stampAt(const Tokens& tok, size_t at) {
    if (tok.size() < at + 6) return std::nullopt;
    const LocalTime t{number(tok[at + 2], 4, 4), number(tok[at]),     number(tok[at + 1]),
                      number(tok[at + 3]),       number(tok[at + 4]), number(tok[at + 5])};
    return valid(t);
}

// The general date-and-time text of an RCA name, "/" and ":" read as blanks.
std::optional<LocalTime> rcaTail(const Tokens& tok) {
    const size_t n = tok.size();
    if (n >= 8 && (tok[n - 1] == "AM" || tok[n - 1] == "PM")) {
        const int h12 = number(tok[n - 4]);
        if (h12 < 1 || h12 > 12) return std::nullopt;
        const int hour = h12 % 12 + (tok[n - 1] == "PM" ? 12 : 0);
        return valid({number(tok[n - 5], 4, 4), number(tok[n - 7]), number(tok[n - 6]), hour, number(tok[n - 3], 2, 2),
                      number(tok[n - 2], 2, 2)});
    }
    if (n >= 7)
        if (auto t = stampAt(tok, n - 6)) return t;  // the processing stamp standing in
    if (n >= 4)                                      // midnight: the general text leaves the time out
        return valid({number(tok[n - 1], 4, 4), number(tok[n - 3]), number(tok[n - 2]), 0, 0, 0});
    return std::nullopt;
}

std::optional<LocalTime> rootNameMoment(std::string_view name) {
    const long eq = InStr(name, "=");
    if (eq == 0) return std::nullopt;
    std::string output = Mid(name, eq + 1);
    if (const long dot = InStrRev(output, ".")) output = Left(output, dot - 1);

    if (Right(output, 1) == "_") return stampAt(Split(output, ' '), 4);
    if (Mid(output, 9, 1) == " ")
        if (auto t = stampAt(Split(Mid(output, 10), ' '), 0)) return t;
    return rcaTail(Split(output, ' '));
}

// Where a pending name's 12 import-stamp digits begin (from 0): before the optional "_" and
// folder digit and the extension; nullopt when no valid stamp stands there.
std::optional<std::size_t> pendingStampAt(std::string_view name, LocalTime* moment = nullptr) {
    std::string base(name);
    if (const long dot = InStrRev(base, ".")) base = Left(base, dot - 1);
    if (Len(base) >= 2 && Mid(base, Len(base) - 1, 1) == "_" && number(Right(base, 1), 1, 1) >= 0)
        base = Left(base, Len(base) - 2);
    const std::string digits = Right(base, 12);
    if (Len(digits) != 12 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    auto two = [&](long at) { return number(Mid(digits, at, 2), 2, 2); };
    const std::optional<LocalTime> t = valid({2000 + two(5), two(1), two(3), two(7), two(9), two(11)});
    if (!t) return std::nullopt;
    if (moment) *moment = *t;
    return base.size() - digits.size();
}

std::optional<LocalTime> pendingNameMoment(std::string_view name) {
    LocalTime t;
    if (!pendingStampAt(name, &t)) return std::nullopt;
    return t;
}

}  // namespace

std::optional<LocalTime> BackupNameMoment(std::string_view name, bool inSubfolder) {
    return inSubfolder ? pendingNameMoment(name) : rootNameMoment(name);
}

std::optional<std::string> WithNextSecondStamp(std::string_view pendingName) {
    LocalTime t;
    const std::optional<std::size_t> at = pendingStampAt(pendingName, &t);
    if (!at) return std::nullopt;
    const import::ImportStampText next = import::ImportStamp(import::NextSecond(t));
    std::string name(pendingName);
    name.replace(*at, 12, next.DateStamp + next.TimeStamp);
    return name;
}

bool IsExpired(const LocalTime& moment, const LocalTime& now, long long deleteDays) {
    return import::MinuteNumber(now) - import::MinuteNumber(moment) > deleteDays * 1440;
}

}  // namespace vb::processing
