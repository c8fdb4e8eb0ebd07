#pragma once
// The two text rules that the Toolbox's boxes (and the recorder setup boxes on its tabs) run
// on every change of their text: a typing filter for IDs and names, and the rewrite of a
// number box to the decimal form of its value.
#include <functional>
#include <string_view>

#include "frame/Program.h"
#include "platform/ui/Controls.h"

namespace vb::toolbox {

// Allowed sets, compared exactly (a capital and a small letter differ).
inline constexpr std::string_view LettersAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::string_view IdCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
inline constexpr std::string_view CapitalIdCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

// Cuts the box's text just before its first character outside `allowed` ("%" also passes as
// the first character when percentFirst). It shortens the text one character at a time, so
// the box's own change rule runs again, nested, on each shorter text.
void TruncateAtDisallowedCharacter(ui::TextBox& box, std::string_view allowed, bool percentFirst);

// What a number box does after its text is normalised; empty for nothing.
using NumericExtra = std::function<void(ui::TextBox&)>;

// Rewrites the box's text as the decimal form of its numeric value (an empty or non-numeric
// text reads 0), then runs the box's extra. With keepEmpty an empty text is left alone.
void NormalizeNumericText(ui::TextBox& box, bool keepEmpty = false, const NumericExtra& extra = {});

// The extras.
// A text of exactly "0" becomes "1" (department, initialisation period).
void ZeroBecomesOne(ui::TextBox& box);
// A text of exactly "0" becomes 1000 + the row number shown in rowNumber (System ID).
NumericExtra ZeroBecomesRowSystemId(ui::TextBox& rowNumber);
// A value above 89: "Valid range for Secretary is 0 to 89", then "0".
NumericExtra ExcAsgLimit(frame::Program& program);

}  // namespace vb::toolbox
