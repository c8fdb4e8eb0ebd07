/*
 * Builds the Grundig recorder editor once, at construction, and attaches no event handlers. The
 * wait label and the editor frame are made first, the header's member initialisers then place the
 * fixed controls inside that frame, and the constructor body adds texts, limits and start states.
 * The three entry lists and the six information boxes are made in the body, because their names
 * and positions are computed. Other code reaches them through the pointers kept in priority,
 * worktype, secretary and serialBoxes.
 */
#include "toolbox/GrundigDataTabControls.h"

namespace vb::toolbox {

// Members are initialised in the order the header declares them, so the label and the frame exist
// before the default initialisers that use the frame as parent. When the body runs, each reference
// member already names a live control, while the lists and serialBoxes are still empty or null.
GrundigDataTabControls::GrundigDataTabControls(ui::Form& form, ui::Control& holder)
    : ControlSet(form),
      lblPleaseWaitGrundig(form.addIn<ui::Label>(holder, "lblPleaseWaitGrundig", {120, 2400, 9495, 495})),
      frameGrundigConf(form.addIn<ui::Frame>(holder, "frameGrundigConf", {12000, 120, 9495, 5175})) {
    lblPleaseWaitGrundig.setCaption("Writing to recorder, please wait...");
    lblPleaseWaitGrundig.setAlignment(ui::Alignment::Center);
    lblPleaseWaitGrundig.setFontSize(15.75);
    // Seen only while a read, a write or the firmware copy hides the editor.
    lblPleaseWaitGrundig.setVisible(false);
    frameGrundigConf.setCaption("Grundig Data");
    frameGrundigConf.setVisible(false);

    lblGrundigConfRecorderID.setCaption("Recorder ID");
    txtDigtaName.setMaxLength(4);
    txtDigtaName.setToolTip(
        "Required format is 4 characters long consisting of capital letters and/or numbers and/or one or more "
        "underscores (\"_\")");
    lblGrundigVersionData.setCaption("Version: ");
    lblGrundigVersionData.setVisible(false);

    // The lefts 120, 3120 and 6120 put the 2895 wide frames side by side with a gap of 105: the
    // first ends at 3015 and the next starts at 3120.
    priority = makeList("frameGrundigConfPriority", "Priority", 120, "comboPriorityOnOffAuto", "optPriority1", "TText",
                        3, "Format is [0 or 1][one or more spaces][descriptive name]");
    worktype = makeList("frameGrundigConfWorktype", "Worktype", 3120, "comboWorktypeOnOffAuto", "optWT1", "WTText", 10,
                        "Format is [0 thru 99 with no leading zeroes][one or more spaces][descriptive name]");
    secretary =
        makeList("frameGrundigConfSecretary", "Exc/Asg", 6120, "comboSecretaryOnOffAuto", "optSecretary1", "GTText", 10,
                 "Format is [0 thru 89 with no leading zeroes][one or more spaces][descriptive name]");

    frameGrundigSerialNumbers.setCaption("Recorder Information");
    frameGrundigSerialNumbers.setVisible(false);
    struct Serial {
        const char* box;
        const char* label;
        const char* tip;
    };
    // The order here fixes the index in serialBoxes, 0 for voice activation up to 5 for the
    // version, so moving a row changes what code that uses an index gets.
    const Serial serials[6] = {
        {"txtGrundigVA", "Voice Act:", "Voice Activation mode (0=off, 1=on)"},
        {"txtGrundigConference", "Conference:", "Conference/Dictation mode (0=dictation, 1=conference)"},
        {"txtGrundigNumberReference", "Number Ref:", "Number Reference mode (0=off, 1=on)"},
        {"txtGrundigSerialBarcode", "BAR S/N:", ""},
        {"txtGrundigSerialPCB", "PCB S/N:", ""},
        {"txtGrundigVersion", "Version:", ""},
    };
    for (int i = 0; i < 6; ++i) {
        // Fills three columns and two rows from left to right: i = 4 gives left 120 + 1 * 2040 =
        // 2160 and top 150 + 1 * 255 = 405.
        const int left = 120 + (i % 3) * 2040;
        const int top = 150 + (i / 3) * 255;
        // Skipping three characters drops the "txt" prefix, so "txtGrundigVA" gives the label name
        // "lblGrundigVA". A box name without a three-letter prefix would yield a wrong label name.
        auto& label =
            in<ui::Label>(frameGrundigSerialNumbers, std::string("lbl") + (serials[i].box + 3), {left, top, 1005, 225});
        label.setCaption(serials[i].label);
        auto& box = in<ui::TextBox>(frameGrundigSerialNumbers, serials[i].box, {left + 1020, top, 975, 225});
        box.setLocked(true);
        if (*serials[i].tip) box.setToolTip(serials[i].tip);
        serialBoxes[static_cast<std::size_t>(i)] = &box;
    }

    captioned(Read, "Read", "Read configuration data from the Grundig");
    captioned(Write, "Write", "Write configuration data to the Grundig");

    frameGrundigConfigSetDefault.setCaption("Recall Configuration");
    captioned(DefaultMed, "Medical", "Recall medical configuration");
    captioned(DefaultLegal, "Legal", "Recall legal configuration");
    captioned(DefaultClear, "Clear", "Clear the Grundig configuration, except for Recorder ID");
    int slot = 1;
    for (auto* recall : {&cmdRecallCustom1, &cmdRecallCustom2, &cmdRecallCustom3}) {
        recall->setToolTip("Recall custom configuration " + std::to_string(slot++));
        // The recall buttons start disabled, unlike the store buttons, so other code has to enable
        // a slot before it can be recalled.
        recall->setEnabled(false);
    }

    frameGrundigConfigCustom.setCaption("Store Custom Configuration");
    // The loop before leaves slot at 4, so it must go back to 1 before the next three tips are
    // numbered.
    slot = 1;
    for (auto* name : {&txtCustom1Name, &txtCustom2Name, &txtCustom3Name}) {
        name->setMaxLength(7);
        name->setToolTip("Reference name for custom configuration " + std::to_string(slot++));
    }
    slot = 1;
    for (auto* store : {&cmdStoreCustom1, &cmdStoreCustom2, &cmdStoreCustom3}) {
        captioned(*store, "Store " + std::to_string(slot), "Store custom configuration " + std::to_string(slot));
        // Counted up in its own statement because slot is read twice in the call above, and the
        // order in which arguments are evaluated is not fixed.
        ++slot;
    }

    captioned(cmdUpgrade, "Upgrade", "Place firmware upgrade files on the Grundig");
    cmdUpgrade.setBackColor(LightYellow);
}

// Makes one list frame with its mode combo, default option and count entries, and returns pointers
// to them in a GrundigList. frameGrundigConf must exist before the call. The frame's height of
// 3330 has room for ten entries: the tenth starts at 600 + 9 * 270 = 3030 and ends at 3285, while
// an eleventh would run past the edge.
GrundigList GrundigDataTabControls::makeList(const char* frameName, const char* caption, int left,
                                             const char* comboName, const char* optionName, const char* entryPrefix,
                                             int count, const char* entryTip) {
    GrundigList list;
    list.frame = &in<ui::Frame>(frameGrundigConf, frameName, {left, 840, 2895, 3330});
    list.frame->setCaption(caption);
    list.comboMode = &in<ui::ComboBox>(*list.frame, comboName, {120, 240, 1455, 315});
    list.comboMode->setToolTip("In Auto mode the first entry below becomes the default");
    // A list gets a single option button, placed beside the first entry and switched on at the
    // start.
    list.optDefault = &in<ui::OptionButton>(*list.frame, optionName, {120, 630, 255, 255});
    list.optDefault->setToolTip("Default");
    list.optDefault->setValue(true);
    for (int i = 1; i <= count; ++i) {
        // Names count from 1 while the vector counts from 0, so with the prefix "WTText"
        // entries[0] is "WTText1", and "WTText3" stands at 600 + 2 * 270 = 1140.
        auto& entry =
            in<ui::TextBox>(*list.frame, entryPrefix + std::to_string(i), {420, 600 + (i - 1) * 270, 2355, 255});
        entry.setMaxLength(16);
        entry.setToolTip(entryTip);
        list.entries.push_back(&entry);
    }
    return list;
}

}  // namespace vb::toolbox
