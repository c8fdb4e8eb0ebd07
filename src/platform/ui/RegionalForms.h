#pragma once
// The date and the time of day as the user's regional settings write them.
#include <string>

#include "platform/ui/Types.h"

namespace vb::ui {

struct RegionalTexts {
    std::string date;  // the short date, its year always in full
    std::string time;  // the time of day
};

// `locale` names the regional settings: "" for the user's own (LC_ALL, LC_TIME, LANG), or a
// locale's name; settings that cannot be loaded give those of the C locale.
RegionalTexts RegionalDateTime(const LocalTime& t, const std::string& locale);

}  // namespace vb::ui
