/*
 * Keeps the author boxes valid while they are edited and in step with the row on display.
 * WireAuthorRules attaches the change handlers: typed text is cut or normalised in place, hidden
 * flag boxes set their check boxes through FlagMirror, and a changed row number runs
 * AuthorRowLoaded, which enables or greys controls from those check boxes. The Author ID is asked
 * for in an input box, on focus or on a click.
 */
#include "toolbox/AuthorRules.h"

#include <cmath>
#include <memory>

#include "platform/text/BasicText.h"
#include "toolbox/ConfigurationWindow.h"
#include "toolbox/FieldRules.h"
#include "toolbox/NumericText.h"
#include "toolbox/ToolboxMessages.h"

namespace vb::toolbox {

namespace {

// A click that gives the box the focus opens the input box once, not once for the focus and
// again for the click. The gesture is timed from the box's closing: on the desktop the click's
// release may come only once the user has answered the box its press opened.
constexpr ui::Millis SameGesture = 300;

// Both handlers share one time stamp through the shared pointer, which outlives this call. It
// starts at -301, so even at time 0 a first click lies 301 after it, past the limit of 300, and
// still asks.
void wireAuthorIdBox(frame::Program& program, ui::TextBox& box) {
    auto askedOnFocusAt = std::make_shared<ui::Millis>(-SameGesture - 1);
    box.onGotFocus = [&program, &box, askedOnFocusAt] {
        AskAuthorId(program, box);
        *askedOnFocusAt = program.app.now();
    };
    box.onClick = [&program, &box, askedOnFocusAt] {
        // Resetting the stamp makes the skip good for one click: a second click soon after the
        // closing opens the input box again.
        if (program.app.now() - *askedOnFocusAt <= SameGesture) {
            *askedOnFocusAt = -SameGesture - 1;
            return;
        }
        AskAuthorId(program, box);
    };
}

void setEnabled(ui::Control& c, bool on) { c.setEnabled(on); }

}  // namespace

void AskAuthorId(frame::Program& program, ui::TextBox& box) {
    auto answer = program.app.dialogs().inputBox(messages::AuthorIdPrompt, titles::AuthorIdInput, box.text());
    const double value = ReadNumber(answer.value_or(""));
    // Beyond a signed 32-bit integer the value cannot be taken.
    if (std::isfinite(value) && value >= -2147483648.5 && value < 2147483647.5) {
        // The range is tested after rounding, so 899.4 is stored as 899, 899.5 becomes 900 and is
        // refused, and 999.6 becomes 1000 and is accepted.
        const long long whole = text::RoundHalfEven(value);
        if ((whole >= 1 && whole <= 899) || (whole >= 1000 && whole <= 999999)) {
            box.setText(text::Str(whole));
            return;
        }
    }
    Warn(program, messages::AuthorIdRange, titles::Author);
}

void FlagMirror(ui::TextBox& hidden, ui::CheckBox& check, const char* onValue) {
    // A changed check box runs its own click rule, so a row's flag also applies that switch's
    // effects on other boxes; an unchanged state runs nothing, which ends the loop back to the
    // hidden box.
    check.setValue(hidden.text() == onValue ? ui::CheckBox::Checked : ui::CheckBox::Unchecked);
}

void AuthorRowLoaded(ConfigurationWindow& w) {
    auto& a = w.authors;
    a.frameAuthorList.setCaption("Author Profile: " + a.txtNumericSorterImage.text());

    if (a.chkQuery.checked()) {
        a.frameOptionalExportPaths.setEnabled(true);
        for (auto* c : a.queryPathControls()) setEnabled(*c, true);
    } else {
        a.txtQueryStatus.setText("N");
        for (auto* c : a.queryPathControls()) setEnabled(*c, false);
        a.frameOptionalExportPaths.setEnabled(false);
    }

    // The sense is the reverse of the query block above: a checked box greys its controls, because
    // the Grundig paths take the place of the default path.
    if (a.chkDataPaths.checked()) {
        a.frameDefaultExportPath.setEnabled(false);
        for (auto* c : a.defaultPath.controls()) setEnabled(*c, false);
    } else {
        a.frameDefaultExportPath.setEnabled(true);
        a.txtDataPaths.setText("N");
        for (auto* c : a.defaultPath.controls()) setEnabled(*c, true);
    }

    const bool ownDefaults = !a.chkGrundigData.checked();
    for (ui::Control* c : {static_cast<ui::Control*>(&a.txtWorktype), static_cast<ui::Control*>(&a.txtSecretary),
                           static_cast<ui::Control*>(&a.chkPriority), static_cast<ui::Control*>(&a.lblWorktype),
                           static_cast<ui::Control*>(&a.lblSecretary)})
        setEnabled(*c, ownDefaults);
}

void ResetAuthorControls(ConfigurationWindow& w) {
    w.authors.dataAuthors.setEnabled(true);
    w.authors.txtNumericSorterImage.setEnabled(true);
    w.authors.cmdAuthorClone.setEnabled(false);
    w.authors.cmdAuthorMemorize.setEnabled(true);
}

void SetAuthorButtonToolTips(ConfigurationWindow& w, char set) {
    // A letter other than 'P' or 'O' falls back to "profile"; 'O' yields "Clone the current
    // author's Olympus data".
    const char* what = set == 'P' ? "profile and Olympus data" : set == 'O' ? "Olympus data" : "profile";
    const std::string tail = std::string(" the current author's ") + what;
    w.authors.cmdAuthorMemorize.setToolTip("Memorize" + tail);
    w.authors.cmdAuthorClone.setToolTip("Clone" + tail);
    w.authors.cmdAuthorClear.setToolTip("Clear" + tail);
}

char AuthorButtonToolTipSet(ConfigurationWindow& w) {
    // The scope box wins over the visible frame, so 'P' is returned even while the Olympus frame
    // shows.
    if (w.authors.chkMemCloneOlympusToo.checked()) return 'P';
    return w.olympus.frameOlympus.visible() ? 'O' : 'A';
}

void WireAuthorRules(ConfigurationWindow& w) {
    // The handlers capture these references and so reach the program and the controls themselves,
    // not this function's locals; they stay valid as long as those objects live.
    frame::Program& program = w.program();
    auto& a = w.authors;
    auto& o = w.olympus;

    a.txtRoamlineID.onChange = [&a] { TruncateAtDisallowedCharacter(a.txtRoamlineID, IdCharacters, true); };
    a.txtName.onChange = [&a] { TruncateAtDisallowedCharacter(a.txtName, LettersAndDigits, false); };
    o.txtNameOlympus.onChange = [&o] { TruncateAtDisallowedCharacter(o.txtNameOlympus, LettersAndDigits, false); };

    a.txtSystemID.onChange = [&a] {
        NormalizeNumericText(a.txtSystemID, false, ZeroBecomesRowSystemId(a.txtNumericSorterImage));
    };
    a.txtWorktype.onChange = [&a] { NormalizeNumericText(a.txtWorktype); };
    a.txtSecretary.onChange = [&a, &program] { NormalizeNumericText(a.txtSecretary, false, ExcAsgLimit(program)); };
    a.txtDept.onChange = [&a] { NormalizeNumericText(a.txtDept, false, ZeroBecomesOne); };
    for (std::size_t i = 0; i < 5; ++i) {
        ui::TextBox& worktype = *o.txtWorktypeOverride[i];
        ui::TextBox& excAsg = *o.txtExcAsgOverride[i];
        worktype.onChange = [&worktype] { NormalizeNumericText(worktype, true); };
        excAsg.onChange = [&excAsg, &program] { NormalizeNumericText(excAsg, true, ExcAsgLimit(program)); };
    }

    wireAuthorIdBox(program, a.txtAuthorID);
    wireAuthorIdBox(program, o.txtAuthorIDOlympus);

    a.txtGrundigData.onChange = [&a] { FlagMirror(a.txtGrundigData, a.chkGrundigData, "Y"); };
    a.txtDataPaths.onChange = [&a] { FlagMirror(a.txtDataPaths, a.chkDataPaths, "Y"); };
    // The priority switch writes "P" or "0", so comparing with "Y" here would never check the box.
    a.txtPriorityStatus.onChange = [&a] { FlagMirror(a.txtPriorityStatus, a.chkPriority, "P"); };
    a.txtQueryStatus.onChange = [&a] { FlagMirror(a.txtQueryStatus, a.chkQuery, "Y"); };
    a.txtNumericSorterImage.onChange = [&w] { AuthorRowLoaded(w); };
}

}  // namespace vb::toolbox
