/*
 * Attaches the handlers that move the browsed folder into path boxes and keep routing numbers
 * valid for the chosen mode. WirePathFieldRules is the entry point and needs a window whose
 * controls are already built. The hidden mode box is the shared state: the option buttons write
 * it, and the number check reads it at each change.
 */
#include "toolbox/PathFieldRules.h"

#include "platform/text/BasicText.h"
#include "toolbox/ConfigurationWindow.h"
#include "toolbox/FieldRules.h"
#include "toolbox/FolderBrowserRules.h"
#include "toolbox/NumericText.h"
#include "toolbox/ToolboxMessages.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::toolbox {

namespace {

// The limit itself is allowed: 89 passes and 90 is refused.
constexpr double ExcAsgMaximum = 89;

// The handler keeps references to the window and the box, so both must outlive the button's use.
// The folder is read at the click, not at wiring.
void wireBrowsedPath(ConfigurationWindow& w, ui::CommandButton& button, ui::TextBox& box, bool importFolder) {
    button.onClick = [&w, &box, importFolder] {
        const std::string folder = w.browser.Dir1.path();
        // Drive A holds no recorder's import folder.
        if (importFolder && text::IEquals(text::Left(folder, 1), "a")) Warn(w.program(), messages::InvalidImportPath);
        else box.setText(folder);
        w.chrome.txtFocus.setFocus();
    };
}

// Any text other than "W", blank included, counts as exc/asg mode and so applies the limit.
bool byWorkNumber(const GrundigPathsTabControls& g) { return g.txtDataPathsWorktypeOrSecretary.text() == "W"; }

void setRoutingToolTips(GrundigPathsTabControls& g, const char* number, const char* path) {
    for (RoutingRow& r : g.rows) {
        r.txtDataType->setToolTip(number);
        r.txtDataPath->setToolTip(path);
    }
}

void wireRoutingNumber(frame::Program& program, GrundigPathsTabControls& g, ui::TextBox& box) {
    box.onChange = [&program, &g, &box] {
        NormalizeNumericText(box, true, [&program, &g](ui::TextBox& b) {
            // With "95" typed, work mode keeps it, while exc/asg mode warns and clears the box. A
            // cleared box reads as 0, so checking it again raises no second warning.
            if (byWorkNumber(g) || ReadNumber(b.text()) <= ExcAsgMaximum) return;
            Warn(program, messages::ExcAsgRange, titles::Secretary);
            b.setText("");
        });
    };
}

void wireRoutingMode(ConfigurationWindow& w) {
    GrundigPathsTabControls& g = w.grundigPaths;
    g.optionWorktypeAsWorktype.onClick = [&w, &g] {
        g.txtDataPathsWorktypeOrSecretary.setText("W");
        setRoutingToolTips(g, "Work", "Path to send jobs with this work to");
        w.chrome.txtFocus.setFocus();
    };
    g.optionWorktypeAsSecrSel.onClick = [&w, &g] {
        g.txtDataPathsWorktypeOrSecretary.setText("S");
        setRoutingToolTips(g, "Exc/Asg", "Path to send jobs with this exc/asg to");
        // Collects the result over all rows, so several numbers out of range, say 95 and 99, both
        // become "0" with a single warning.
        bool replaced = false;
        for (RoutingRow& r : g.rows) {
            if (ReadNumber(r.txtDataType->text()) <= ExcAsgMaximum) continue;
            r.txtDataType->setText("0");
            replaced = true;
        }
        if (replaced) Warn(w.program(), messages::ExcAsgRange, titles::Secretary);
        w.chrome.txtFocus.setFocus();
    };
}

}  // namespace

void WirePathFieldRules(ConfigurationWindow& w) {
    auto& a = w.authors;
    wireBrowsedPath(w, *a.defaultPath.cmdSet, *a.defaultPath.txtPath, false);
    for (const ExportPathRow& row : a.queryPaths) wireBrowsedPath(w, *row.cmdSet, *row.txtPath, false);
    // The bound of 5 must match the size of the two Olympus arrays. These are the only path boxes
    // wired with the check for drive A.
    for (std::size_t i = 0; i < 5; ++i)
        wireBrowsedPath(w, *w.olympus.cmdSetImportPath[i], *w.olympus.txtImportPath[i], true);
    for (RoutingRow& r : w.grundigPaths.rows) {
        wireBrowsedPath(w, *r.cmdSetDataPath, *r.txtDataPath, false);
        wireRoutingNumber(w.program(), w.grundigPaths, *r.txtDataType);
    }
    wireRoutingMode(w);

    // Refreshes the same browser whose current folder the path buttons copy.
    w.browser.cmdPathRefresh.onClick = [&w] {
        ignoringFailure([&w] { RefreshDriveList(w.browser); });
        w.chrome.txtFocus.setFocus();
    };
}

}  // namespace vb::toolbox
