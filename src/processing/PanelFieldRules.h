#pragma once
// The typing rules of the panel's boxes, as pure text functions.
#include <string>
#include <string_view>

namespace vb::processing {

// The decimal text of the number the text begins with, no leading blank: "07" -> "7",
// "5x" -> "5", "" or "x" -> "0".
std::string NormalizedNumberText(std::string_view text);

// Cut before the first character other than A-Z, a-z, 0-9 and "_"; nothing left reads "0".
std::string PanelSubjectText(std::string_view text);

// Exc/asg numbers above this are refused.
inline constexpr double kHighestSecretary = 89;

}  // namespace vb::processing
