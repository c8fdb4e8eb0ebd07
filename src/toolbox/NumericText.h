#pragma once
// Numbers typed into the Toolbox's boxes: how a text is read as a number and how a number is
// written back. Wider than text::Val: blanks, tabs and line feeds are skipped wherever they
// stand, an exponent (E or D) is read, and "&H" / "&O" start hexadecimal and octal numbers.
#include <string>
#include <string_view>

namespace vb::toolbox {

// The number the text begins with; 0 when none does. A value too large for a double reads as
// infinity, which callers range-check like any other value.
double ReadNumber(std::string_view text);

// The value's shortest decimal text: whole values without a point, others with "." and at
// most 15 significant digits, no 0 before the point between -1 and 1, "-" for negatives, no
// plus sign, no blank, no group separators; very large or small values in "1E+20" form.
std::string NumberText(double value);

}  // namespace vb::toolbox
