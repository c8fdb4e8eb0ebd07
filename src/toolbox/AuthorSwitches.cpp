#include "toolbox/AuthorSwitches.h"

#include <initializer_list>

#include "toolbox/AuthorRules.h"
#include "toolbox/ConfigurationWindow.h"

namespace vb::toolbox {

namespace {

void enableAll(std::initializer_list<ui::Control*> controls, bool on) {
    for (ui::Control* c : controls) c->setEnabled(on);
}

template <std::size_t N>
void enableAll(const std::array<ui::Control*, N>& controls, bool on) {
    for (ui::Control* c : controls) c->setEnabled(on);
}

// Each switch changes the others through their values, so their own rules run; setting a box
// to the state it has runs nothing, which ends the chain.
void queryRule(AuthorsTabControls& a) {
    if (a.chkQuery.checked()) {
        a.txtQueryStatus.setText("Y");
        a.chkDataPaths.setValue(ui::CheckBox::Unchecked);
        a.txtDataPaths.setText("N");
        enableAll(a.queryPathControls(), true);
        a.frameOptionalExportPaths.setEnabled(true);
    } else {
        a.txtQueryStatus.setText("N");
        enableAll(a.queryPathControls(), false);
        a.frameOptionalExportPaths.setEnabled(false);
    }
}

void grundigDataRule(AuthorsTabControls& a) {
    const bool on = a.chkGrundigData.checked();
    if (on) {
        a.txtGrundigData.setText("Y");
    } else {
        a.txtGrundigData.setText("N");
        a.chkDataPaths.setValue(ui::CheckBox::Unchecked);
        a.txtDataPaths.setText("N");
    }
    // The stored worktype, exc/asg and priority stay; the dictation's own data replaces them.
    enableAll({&a.txtWorktype, &a.txtSecretary, &a.chkPriority, &a.lblWorktype, &a.lblSecretary}, !on);
}

void dataPathsRule(AuthorsTabControls& a) {
    const bool on = a.chkDataPaths.checked();
    if (on) {
        a.txtDataPaths.setText("Y");
        a.chkQuery.setValue(ui::CheckBox::Unchecked);
        a.txtQueryStatus.setText("N");
        a.chkGrundigData.setValue(ui::CheckBox::Checked);
        a.txtGrundigData.setText("Y");
    } else {
        a.txtDataPaths.setText("N");
    }
    a.frameDefaultExportPath.setEnabled(!on);
    enableAll(a.defaultPath.controls(), !on);
}

}  // namespace

void WireAuthorSwitches(ConfigurationWindow& w) {
    auto& a = w.authors;
    ui::TextBox& focus = w.chrome.txtFocus;
    // The final focus move fails while the window is hidden; that is of no account.
    a.chkPriority.onClick = [&a, &focus] {
        a.txtPriorityStatus.setText(a.chkPriority.checked() ? "P" : "0");
        focus.setFocus();
    };
    a.chkQuery.onClick = [&a, &focus] {
        queryRule(a);
        focus.setFocus();
    };
    a.chkGrundigData.onClick = [&a, &focus] {
        grundigDataRule(a);
        focus.setFocus();
    };
    a.chkDataPaths.onClick = [&a, &focus] {
        dataPathsRule(a);
        focus.setFocus();
    };
    a.chkMemCloneOlympusToo.onClick = [&w, &focus] {
        SetAuthorButtonToolTips(w, AuthorButtonToolTipSet(w));
        focus.setFocus();
    };
    w.olympus.chkProcessAsap.onClick = [&focus] { focus.setFocus(); };
}

}  // namespace vb::toolbox
