/*
 * Holds the rules of the editor's three lists and its ID box. Each list has a mode that decides
 * which of its controls can be used: choosing a mode calls ApplyListMode through the handler that
 * WireGrundigEditor sets. Reading a recorder clears the editor first and then selects the modes
 * found in its file.
 */
#include "devices/GrundigEditor.h"

#include "devices/DeviceSetup.h"
#include "toolbox/FieldRules.h"

namespace vb::devices {

toolbox::GrundigDataTabControls& grundigTab(frame::Program& program) { return setupWindow(program).grundigData; }

toolbox::GrundigList& grundigList(frame::Program& program, GrundigListKind kind) {
    auto& tab = grundigTab(program);
    switch (kind) {
        case GrundigListKind::Priority: return tab.priority;
        case GrundigListKind::Worktype: return tab.worktype;
        case GrundigListKind::Secretary: break;
    }
    return tab.secretary;
}

void ApplyListMode(frame::Program& program, GrundigListKind kind) {
    auto& list = grundigList(program, kind);
    const std::string mode = list.comboMode->text();
    if (mode == "Off" || mode == "On" || mode == "Auto") {
        // "Off" disables the entries and the default option, "On" enables the entries alone, and
        // "Auto" enables both. Other texts leave the controls as they are.
        for (ui::TextBox* entry : list.entries) entry->setEnabled(mode != "Off");
        list.optDefault->setEnabled(mode == "Auto");
    }
    focusSink(program);
}

void selectMode(frame::Program& program, GrundigListKind kind, int item) {
    grundigList(program, kind).comboMode->setListIndex(item);
}

void ClearGrundigEditor(frame::Program& program) {
    auto& tab = grundigTab(program);
    for (auto* list : {&tab.priority, &tab.worktype, &tab.secretary})
        for (ui::TextBox* entry : list->entries) entry->setText("");
    tab.txtDigtaName.setText("");
    for (auto kind : {GrundigListKind::Priority, GrundigListKind::Secretary, GrundigListKind::Worktype})
        selectMode(program, kind, 0);
}

void WireGrundigEditor(frame::Program& program) {
    auto& tab = grundigTab(program);
    ui::TextBox* id = &tab.txtDigtaName;
    id->onChange = [id] { toolbox::TruncateAtDisallowedCharacter(*id, toolbox::CapitalIdCharacters, true); };
    // The handler copies kind, which changes with each round, but refers to the program, which
    // therefore has to outlive the window's handlers.
    for (auto kind : {GrundigListKind::Priority, GrundigListKind::Worktype, GrundigListKind::Secretary})
        grundigList(program, kind).comboMode->onClick = [&program, kind] { ApplyListMode(program, kind); };
}

}  // namespace vb::devices
