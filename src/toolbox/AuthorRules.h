#pragma once
// The rules of the author boxes of frmConfiguration (Authors and Olympus tabs): typing and
// number rules, the Author ID input box, the flag mirrors and what runs when a row is shown.
#include "frame/Program.h"
#include "platform/ui/Controls.h"

namespace vb::toolbox {

class ConfigurationWindow;

// Wires every author box's rule on the window.
void WireAuthorRules(ConfigurationWindow& window);

// The Author ID input box: a whole number from 1 to 899 or 1000 to 999999 becomes the box's
// text; anything else (Cancel too) shows the range message and keeps the text.
void AskAuthorId(frame::Program& program, ui::TextBox& box);

// The check box shows the hidden flag box: checked exactly when its text equals onValue.
void FlagMirror(ui::TextBox& hidden, ui::CheckBox& check, const char* onValue);

// Runs when another author row is shown: the profile frame's caption and the enablings that
// follow from the row's flags.
void AuthorRowLoaded(ConfigurationWindow& window);

// After each activation a profile must be memorised again before it can be cloned.
void ResetAuthorControls(ConfigurationWindow& window);

// The tool tips of Memorize, Clone and Clear: 'P' profile and Olympus data, 'O' Olympus data,
// 'A' the profile.
void SetAuthorButtonToolTips(ConfigurationWindow& window, char set);
// The set the scope box and the shown frames call for.
char AuthorButtonToolTipSet(ConfigurationWindow& window);

}  // namespace vb::toolbox
