/*
 * Rewrites box texts in place: one rule cuts at a forbidden character, another reduces the text to
 * a number and may hand the box to an extra that replaces particular values.
 */
#include "toolbox/FieldRules.h"

#include "platform/text/BasicText.h"
#include "toolbox/NumericText.h"
#include "toolbox/ToolboxMessages.h"

namespace vb::toolbox {

void TruncateAtDisallowedCharacter(ui::TextBox& box, std::string_view allowed, bool percentFirst) {
    const long length = text::Len(box.text());
    for (long i = 1; i <= length; ++i) {
        const std::string now = box.text();
        bool passes = false;
        if (i <= text::Len(now)) {
            // The allowed sets are single-byte letters: a letter of two bytes or more never passes.
            const std::string c = text::Mid(now, i, 1);
            passes =
                c.size() == 1 && (allowed.find(c[0]) != std::string_view::npos || (percentFirst && i == 1 && c == "%"));
        }
        // length stays the one at entry, so this removes one character and the nested change rule
        // removes the next. "AB-C" becomes "AB-", then "AB"; back here at i = 4, Left("AB", 3)
        // changes nothing.
        if (!passes) box.setText(text::Left(box.text(), length - 1));
    }
}

void NormalizeNumericText(ui::TextBox& box, bool keepEmpty, const NumericExtra& extra) {
    if (keepEmpty && box.text().empty()) return;
    box.setText(NumberText(ReadNumber(box.text())));
    // Extras see the rewritten text, so "00" is already "0" when ZeroBecomesOne compares it.
    if (extra) extra(box);
}

void ZeroBecomesOne(ui::TextBox& box) {
    if (box.text() == "0") box.setText("1");
}

NumericExtra ZeroBecomesRowSystemId(ui::TextBox& rowNumber) {
    return [&rowNumber](ui::TextBox& box) {
        if (box.text() == "0") box.setText(NumberText(1000 + ReadNumber(rowNumber.text())));
    };
}

NumericExtra ExcAsgLimit(frame::Program& program) {
    return [&program](ui::TextBox& box) {
        if (ReadNumber(box.text()) > 89) {
            Warn(program, messages::ExcAsgRange, titles::Secretary);
            box.setText("0");
        }
    };
}

}  // namespace vb::toolbox
