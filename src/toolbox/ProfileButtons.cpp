/*
 * Connects the author frame's Memorize, Clone and Clear buttons and the import folder presets to
 * their click handlers. Memorize flattens the listed controls into a snapshot of texts and check
 * states, and Clone walks the same lists in the same order to write them back, so the list
 * builders alone decide which value belongs to which control. Clone and Clear ask one function
 * which parts to touch. The snapshot lives in memory with the handlers, which also hold references
 * into the window, so the window has to outlive them.
 */
#include "toolbox/ProfileButtons.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolbox/ConfigurationWindow.h"
#include "toolbox/ExportPathRules.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::toolbox {

namespace {

constexpr const char* ClearTitle = "Voxbridge - Clear";
constexpr const char* ClearQuestion = "Are you sure you want to clear the current author's configuration?";
constexpr const char* FirstFormat = "gN4";
constexpr const char* FirstWavRate = "8";

// The author's own settings, in the order they are taken and written back.
std::vector<ui::Control*> profilePart(AuthorsTabControls& a) {
    // txtRoamlineID, txtAuthorID and txtName are left out, so a Clone does not write over the
    // identity of the author it lands on, whereas Clear does empty them.
    std::vector<ui::Control*> items = {&a.txtWorktype, &a.txtSecretary, &a.txtDept,       &a.txtSystemID,
                                       &a.chkPriority, &a.chkQuery,     &a.chkGrundigData};
    // Four rows of four boxes give 16 entries, each row in the order path, name, format, WAV rate.
    for (const ExportPathRow* row : {&a.defaultPath, &a.queryPaths[0], &a.queryPaths[1], &a.queryPaths[2]})
        for (ui::Control* c : {row->txtPath, row->txtName, row->txtFormat, row->txtWav}) items.push_back(c);
    items.push_back(&a.chkDataPaths);
    return items;
}

// The author's data per import folder.
std::vector<ui::Control*> pathOverridePart(OlympusTabControls& o) {
    std::vector<ui::Control*> items;
    for (ui::TextBox* box : o.txtWorktypeOverride) items.push_back(box);
    for (ui::CheckBox* box : o.chkPriorityOverride) items.push_back(box);
    for (ui::TextBox* box : o.txtExcAsgOverride) items.push_back(box);
    return items;
}

// One text per text box, one state per check box; never stored.
struct MemorizedProfile {
    // The two kinds are kept apart, so a value's index is its rank among items of its own kind:
    // txtDept is texts[2], and chkPriority, fifth in the profile list, is states[0].
    std::vector<std::string> texts;
    std::vector<int> states;
};

struct Scope {
    bool profile;
    bool overrides;
};

// The ticked scope box wins and selects both parts. Otherwise the tab decides: with the Olympus
// frame showing only the overrides are touched, without it only the profile, so at least one part
// is in scope.
Scope cloneAndClearScope(ConfigurationWindow& w) {
    if (w.authors.chkMemCloneOlympusToo.checked()) return {true, true};
    if (w.olympus.frameOlympus.visible()) return {false, true};
    return {true, false};
}

// A profile is made of check boxes and text boxes alone; any other control in its list is a
// slip in the list, named rather than read as the wrong kind.
ui::TextBox& profileTextBox(ui::Control* c) {
    if (auto* box = dynamic_cast<ui::TextBox*>(c)) return *box;
    throw std::logic_error("the profile item " + c->name() + " is neither a check box nor a text box");
}

// Appends to the snapshot instead of replacing it, so calls for several parts must run in the
// order in which the parts are later restored.
void take(const std::vector<ui::Control*>& items, MemorizedProfile& into) {
    for (ui::Control* c : items) {
        if (auto* check = dynamic_cast<ui::CheckBox*>(c)) into.states.push_back(check->value());
        else into.texts.push_back(profileTextBox(c).text());
    }
}

// Writes the part's items back from the snapshot, from the cursors on; each write runs the
// control's own rule.
void restore(const std::vector<ui::Control*>& items, const MemorizedProfile& from, std::size_t& text,
             std::size_t& state) {
    // The cursors belong to the caller and move on with each item, so a second call continues
    // where the first one stopped. at() throws if a list asks for more values than were taken,
    // where plain indexing would read past the end.
    for (ui::Control* c : items) {
        if (auto* check = dynamic_cast<ui::CheckBox*>(c)) check->setValue(from.states.at(state++));
        else profileTextBox(c).setText(from.texts.at(text++));
    }
}

// Uses the same setters as Clone, so a default also passes through its control's rule and may end
// up as another value. The three optional rows lose their path but get back a name of their own
// from OptionalExportPathNames.
void clearProfilePart(AuthorsTabControls& a) {
    a.txtRoamlineID.setText("");
    a.txtAuthorID.setText("");
    a.txtName.setText("");
    a.txtDept.setText("1");
    a.txtWorktype.setText("0");
    a.txtSecretary.setText("0");
    a.txtSystemID.setText("0");  // its rule makes it 1000 plus the profile number
    a.chkQuery.setValue(ui::CheckBox::Unchecked);
    a.txtQueryStatus.setText("N");
    a.txtGrundigData.setText("N");
    a.chkPriority.setValue(ui::CheckBox::Unchecked);
    a.txtPriorityStatus.setText("0");
    a.defaultPath.txtPath->setText(DefaultExportPath);
    a.defaultPath.txtName->setText(DefaultExportPathName);
    a.defaultPath.txtFormat->setText(FirstFormat);
    for (std::size_t i = 0; i < 3; ++i) {
        a.queryPaths[i].txtPath->setText("");
        a.queryPaths[i].txtName->setText(OptionalExportPathNames[i]);
        a.queryPaths[i].txtFormat->setText(FirstFormat);
    }
    // The rates are written after the formats of their rows, the order that Clone follows too.
    a.defaultPath.txtWav->setText(FirstWavRate);
    for (const ExportPathRow& row : a.queryPaths) row.txtWav->setText(FirstWavRate);
}

void clearPathOverridePart(OlympusTabControls& o) {
    for (ui::TextBox* box : o.txtWorktypeOverride) box->setText("");
    for (ui::CheckBox* box : o.chkPriorityOverride) box->setValue(ui::CheckBox::Unchecked);
    for (ui::TextBox* box : o.txtExcAsgOverride) box->setText("");
}

// Takes one text for each of the five boxes, A to E; an empty text clears its box.
void setImportFolders(OlympusTabControls& o, const std::array<std::string, 5>& folders) {
    for (std::size_t i = 0; i < 5; ++i) o.txtImportPath[i]->setText(folders[i]);
}

}  // namespace

void WireProfileButtons(ConfigurationWindow& w) {
    // Shared by the Memorize and Clone handlers, which keep it alive after this function returns.
    // It starts empty, and Clone uses that to tell that nothing has been taken yet.
    auto memorized = std::make_shared<MemorizedProfile>();
    auto& a = w.authors;
    ui::TextBox& focus = w.chrome.txtFocus;

    // Memorize always takes both parts, whatever the scope.
    a.cmdAuthorMemorize.onClick = [&w, &focus, memorized] {
        // Filled aside and moved in once complete, so an exception while reading the controls
        // leaves the previous snapshot whole.
        MemorizedProfile snapshot;
        take(profilePart(w.authors), snapshot);
        take(pathOverridePart(w.olympus), snapshot);
        *memorized = std::move(snapshot);
        w.authors.cmdAuthorClone.setEnabled(true);
        focus.setFocus();
    };

    a.cmdAuthorClone.onClick = [&w, &focus, memorized] {
        // Before the first Memorize there is nothing to write.
        if (!memorized->texts.empty()) {
            // The scope is read at the click, not at Memorize, so one snapshot can serve a profile
            // Clone on one tab and an overrides Clone on the other.
            const Scope scope = cloneAndClearScope(w);
            const auto profile = profilePart(w.authors);
            std::size_t text = 0;
            std::size_t state = 0;
            if (scope.profile) {
                restore(profile, *memorized, text, state);
            } else {
                // The snapshot holds the profile values first. With the profile out of scope, the
                // cursors still have to step over them, or the overrides would receive the
                // author's own settings.
                for (ui::Control* c : profile) ++(dynamic_cast<ui::CheckBox*>(c) ? state : text);
            }
            if (scope.overrides) restore(pathOverridePart(w.olympus), *memorized, text, state);
        }
        focus.setFocus();
    };

    a.cmdAuthorClear.onClick = [&w, &focus] {
        frame::Program& program = w.program();
        program.state.MsgBoxAnswer =
            program.app.dialogs().msgBox(ClearQuestion, ui::Buttons::YesNo, ui::Icon::Question, ClearTitle);
        // The scope is worked out only after a Yes; any other answer leaves the controls as they
        // are and just moves the focus.
        if (program.state.MsgBoxAnswer == ui::Answer::Yes) {
            const Scope scope = cloneAndClearScope(w);
            if (scope.profile) clearProfilePart(w.authors);
            if (scope.overrides) clearPathOverridePart(w.olympus);
        }
        focus.setFocus();
    };
}

void WireOlympusPresets(ConfigurationWindow& w) {
    auto& o = w.olympus;
    ui::TextBox& focus = w.chrome.txtFocus;

    // The recorder's own folders, on the drive letter as the Settings tab's box holds it.
    auto recorderFolders = [&w, &o, &focus] {
        // With "e" in the drive letter box, the five boxes become e:\DSS_FLDA to e:\DSS_FLDE. The
        // settings window is looked up at the click, so the letter is the one in the box at that
        // moment.
        for (std::size_t i = 0; i < 5; ++i) {
            const std::string letter = settingsWindow(w.program()).settings.txtDigitalRoamlinePath.text();
            o.txtImportPath[i]->setText(letter + ":\\DSS_FLD" + static_cast<char>('A' + i));
        }
        o.frameOlympusRecorderID.setVisible(true);
        focus.setFocus();
    };
    o.cmdOlympusDS5000Default.onClick = recorderFolders;
    o.cmdOlympusWS500Default.onClick = recorderFolders;
    o.cmdOlympusDS4000Default.onClick = recorderFolders;

    o.cmdOlympusDS3000Default.onClick = [&o, &focus] {
        const std::string base = "c:\\Program Files\\Olympus\\DssPlayerPro\\Message\\Folder";
        // This preset has three folders, so the D and E boxes are emptied to drop what an earlier
        // preset left there.
        setImportFolders(o, {base + "A", base + "B", base + "C", "", ""});
        o.frameOlympusRecorderID.setVisible(false);
        focus.setFocus();
    };
    o.cmdOlympusGeneralDefault.onClick = [&o, &focus] {
        const std::string base = "c:\\DssDictations\\Folder";
        setImportFolders(o, {base + "A", base + "B", base + "C", base + "D", base + "E"});
        o.frameOlympusRecorderID.setVisible(false);
        focus.setFocus();
    };
    o.cmdOlympusClear.onClick = [&o, &focus] {
        setImportFolders(o, {"", "", "", "", ""});
        // Clears the overrides along with the folders they belong to, without asking and whatever
        // the scope box says.
        clearPathOverridePart(o);
        o.frameOlympusRecorderID.setVisible(false);
        focus.setFocus();
    };
}

}  // namespace vb::toolbox
