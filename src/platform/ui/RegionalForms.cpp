/*
 * Turns a broken-down time into date and time texts by taking the locale's own format strings and
 * running them through strftime_l. The date format is first rewritten to carry a four-digit year.
 */
#include "platform/ui/RegionalForms.h"

#include <langinfo.h>
#include <locale.h>

#include <ctime>

#include "platform/text/BasicText.h"

namespace vb::ui {

namespace {

// A year of two digits names no century: the report's date names its year in full.
std::string withFullYear(std::string form) {
    // %D stands for %m/%d/%y and hides its short year, so it is spelled out here.
    form = text::Replace(form, "%D", "%m/%d/%Y");
    return text::Replace(form, "%y", "%Y");
}

std::string formatted(const std::string& form, const std::tm& tm, locale_t where) {
    char out[128];
    const std::size_t n = ::strftime_l(out, sizeof out, form.c_str(), &tm, where);
    return std::string(out, n);
}

}  // namespace

RegionalTexts RegionalDateTime(const LocalTime& t, const std::string& locale) {
    locale_t where = ::newlocale(LC_TIME_MASK, locale.c_str(), nullptr);
    if (!where) where = ::newlocale(LC_TIME_MASK, "C", nullptr);
    std::tm tm{};
    // struct tm counts years from 1900 and months from 0: 2026 becomes 126.
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_wday = t.weekday;
    tm.tm_isdst = -1;
    // The format strings belong to the locale, so both texts are built before it is freed.
    RegionalTexts texts{formatted(withFullYear(::nl_langinfo_l(D_FMT, where)), tm, where),
                        formatted(::nl_langinfo_l(T_FMT, where), tm, where)};
    ::freelocale(where);
    return texts;
}

}  // namespace vb::ui
