#pragma once
// What the demographic values a recorder embeds in a DSS header mean for the current
// dictation. Recorders write these fields freely, and they end up in file names, so only
// short plain codes are taken.
#include <string>
#include <string_view>

namespace vb::processing {

// "P" for a header priority beginning "1", "0" for one beginning "0"; empty (keep the value
// the dictation has) for anything else.
std::string HeaderPriority(std::string_view headerText);

// A header worktype or exc/asg: its first character when the second is a blank, else its
// first two. Empty (keep the value the dictation has) when the header holds nothing or the
// result is not one or two ASCII letters or digits.
std::string HeaderCode(std::string_view headerText);

}  // namespace vb::processing
