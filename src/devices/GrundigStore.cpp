/*
 * Fills the Grundig lists from built-in presets and carries the editor's contents to and from one
 * text file per custom slot. Storing gathers the slot's name, the modes and the entries in a fixed
 * order and writes them as quoted lines; recalling walks the lines in that same order, since
 * nothing in the file says which box a line belongs to. The recorder ID box is not part of a
 * stored configuration. The recall button shows the slot's state: it is enabled and takes the
 * configuration's name as its caption.
 */
#include "devices/GrundigStore.h"

#include <optional>
#include <vector>

#include "devices/DeviceSetup.h"
#include "devices/GrundigEditor.h"
#include "frame/ProgramState.h"
#include "platform/text/BasicText.h"

namespace vb::devices {

namespace {

struct Slot {
    ui::TextBox* name;
    ui::CommandButton* store;
    ui::CommandButton* recall;
};

// Any number other than 1 and 2 yields the third slot's controls, while CustomConfigurationPath
// uses the number as given, so callers must keep to 1 to 3.
Slot slotControls(frame::Program& program, int slot) {
    auto& tab = grundigTab(program);
    switch (slot) {
        case 1: return {&tab.txtCustom1Name, &tab.cmdStoreCustom1, &tab.cmdRecallCustom1};
        case 2: return {&tab.txtCustom2Name, &tab.cmdStoreCustom2, &tab.cmdRecallCustom2};
        default: return {&tab.txtCustom3Name, &tab.cmdStoreCustom3, &tab.cmdRecallCustom3};
    }
}

// The lists in the order of the file's lines, each with the name its entries go by in a message.
struct ListLines {
    GrundigListKind kind;
    const char* label;
};
// The order is part of the file format: storing and recalling both walk this table, so a changed
// order would load existing files into the wrong lists.
constexpr ListLines FileLists[] = {
    {GrundigListKind::Priority, "Priority"},
    {GrundigListKind::Worktype, "Worktype"},
    {GrundigListKind::Secretary, "Exc/Asg"},
};

// Line 1 is the name; then each list's mode and its entries.
struct Value {
    std::string text;
    std::string label;  // names the box in a message
};

// The order here must match the walk in RecallCustomConfiguration. A mode is stored as its list
// index, so On becomes "1", and labels count entries from 1: entries[0] of the first list is
// "Priority 1".
std::vector<Value> storedValues(frame::Program& program, const Slot& slot, int number) {
    std::vector<Value> values{{slot.name->text(), "Reference name for custom configuration " + std::to_string(number)}};
    for (const ListLines& l : FileLists) {
        auto& list = grundigList(program, l.kind);
        values.push_back({std::to_string(list.comboMode->listIndex()), std::string(l.label) + " mode"});
        for (std::size_t i = 0; i < list.entries.size(); ++i)
            values.push_back({list.entries[i]->text(), std::string(l.label) + " " + std::to_string(i + 1)});
    }
    return values;
}

// The lines of a stored file: a value is the text between its first two double quotes, or
// the whole line when it does not start with one.
std::vector<std::string> storedLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // A blank line still counts as an empty value, which keeps later values in step with their
    // boxes. A line break at the very end adds no extra value, because the position then equals
    // the size.
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '"') {
            // For "Ward 3" in quotes the closing quote is at index 7, so six characters are taken
            // from index 1. Without a closing quote the rest of the line is the value.
            const auto close = line.find('"', 1);
            line = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        // The file is in Windows-1252 and the editor works in UTF-8; StoreCustomConfiguration
        // converts the other way.
        lines.push_back(text::Cp1252ToUtf8(line));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// The whole text is compared, so the digit arithmetic can only give 0, 1 or 2. An empty line, "-1"
// or "10" leaves the mode as it was.
void recallMode(frame::Program& program, GrundigListKind kind, const std::string& value) {
    if (value == "0" || value == "1" || value == "2") selectMode(program, kind, value[0] - '0');
}

}  // namespace

std::string CustomConfigurationPath(int slot) {
    return frame::folders::Installed("GrundigStore" + std::to_string(slot) + ".txt");
}

// Legal and Medical fill the same entries and differ in the modes: both turn Priority on, then
// Legal turns on Secretary and Medical turns on Worktype. Clear empties the entries and sets the
// three modes to Off.
void ApplyGrundigPreset(frame::Program& program, GrundigPreset preset) {
    static const std::vector<const char*> priority = {"0 Non Priority", "1 High Priority"};
    static const std::vector<const char*> worktype = {"1 WT1", "2 WT2", "3 WT3", "4 WT4", "5 WT5"};
    static const std::vector<const char*> secretary = {"0 Any Tran", "1 Tran901", "2 Tran902", "3 Tran903",
                                                       "4 Tran904"};
    const bool clear = preset == GrundigPreset::Clear;
    // Boxes beyond the end of a preset's values are emptied, so nothing of an earlier
    // configuration stays behind: with two priority values, a third priority box becomes blank.
    auto fill = [&](GrundigListKind kind, const std::vector<const char*>& values) {
        auto& entries = grundigList(program, kind).entries;
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i]->setText(!clear && i < values.size() ? values[i] : "");
    };
    fill(GrundigListKind::Priority, priority);
    fill(GrundigListKind::Worktype, worktype);
    fill(GrundigListKind::Secretary, secretary);
    auto& tab = grundigTab(program);
    // Only Clear touches the recorder ID; Legal and Medical keep what was typed.
    if (clear) tab.txtDigtaName.setText("");
    selectMode(program, GrundigListKind::Priority, clear ? 0 : 1);
    selectMode(program, GrundigListKind::Secretary, preset == GrundigPreset::Legal ? 1 : 0);
    selectMode(program, GrundigListKind::Worktype, preset == GrundigPreset::Medical ? 1 : 0);
    tab.lblGrundigVersionData.setVisible(false);
    focusSink(program);
}

void StoreCustomConfiguration(frame::Program& program, int slot) {
    const Slot s = slotControls(program, slot);
    // The values are taken once and checked before anything is written, so a refusal leaves both
    // the file and the editor unchanged.
    const auto values = storedValues(program, s, slot);
    // The format has no escape for a double quote: such a value would not come back.
    for (const Value& v : values)
        if (v.text.find('"') != std::string::npos) {
            tell(program, "A value holding a double quote cannot be stored: " + v.label, ui::Icon::Exclamation);
            return;
        }
    std::string file;
    for (const Value& v : values) file += "\"" + v.text + "\"\r\n";
    // Written whole under a temporary name and renamed over the slot's file, so a failed store
    // leaves the old configuration as it was.
    if (!program.files.writeWholeFile(CustomConfigurationPath(slot), text::Utf8ToCp1252(file))) {
        tell(program, "The configuration could not be stored.", ui::Icon::Exclamation);
        return;
    }
    // Reached only after a successful write, so the button never announces a configuration that
    // was not stored. The caption must be taken before the name box is emptied.
    s.recall->setEnabled(true);
    s.recall->setCaption(s.name->text());
    s.name->setText("");
    focusSink(program);
}

void RecallCustomConfiguration(frame::Program& program, int slot) {
    const auto bytes = program.files.readWholeFile(CustomConfigurationPath(slot));
    // A slot that was never stored has no file to read; the editor and the button then stay as
    // they are, without a message.
    if (!bytes) return;
    const Slot s = slotControls(program, slot);
    s.recall->setEnabled(true);
    const auto lines = storedLines(*bytes);
    // One position runs through the whole file. When the lines run out early, the controls not yet
    // reached keep their present contents.
    std::size_t next = 0;
    auto more = [&] { return next < lines.size(); };
    if (!more()) return;
    s.recall->setCaption(lines[next++]);
    for (const ListLines& l : FileLists) {
        if (!more()) return;
        recallMode(program, l.kind, lines[next++]);
        for (ui::TextBox* entry : grundigList(program, l.kind).entries) {
            if (!more()) return;
            entry->setText(lines[next++]);
        }
    }
    focusSink(program);
}

void WireGrundigStore(frame::Program& program) {
    auto& tab = grundigTab(program);
    tab.DefaultClear.onClick = [&program] { ApplyGrundigPreset(program, GrundigPreset::Clear); };
    tab.DefaultLegal.onClick = [&program] { ApplyGrundigPreset(program, GrundigPreset::Legal); };
    tab.DefaultMed.onClick = [&program] { ApplyGrundigPreset(program, GrundigPreset::Medical); };
    for (int slot = 1; slot <= 3; ++slot) {
        const Slot s = slotControls(program, slot);
        // The slot is captured by value because the loop variable is gone by the time of a click;
        // the program is captured by reference and must outlive the handlers.
        s.store->onClick = [&program, slot] { StoreCustomConfiguration(program, slot); };
        s.recall->onClick = [&program, slot] { RecallCustomConfiguration(program, slot); };
    }
}

}  // namespace vb::devices
