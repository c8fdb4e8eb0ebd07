/*
 * Sets up the Olympus page, whose values come from two sources: folders and the immediate
 * processing switch from the general settings, author details and overrides from the Authors row.
 * The fixed controls already exist through the header's initialisers when the constructor body
 * runs. The body gives them texts, limits and bindings, then builds the five import rows in a
 * loop. The preset, folder and recorder ID buttons get their looks here but no action.
 */
#include "toolbox/OlympusTabControls.h"

namespace vb::toolbox {

namespace {
constexpr const char* Authors = "dataAuthors";
constexpr const char* Settings = "dataGeneralSettings";
constexpr const char* IdTip =
    "Recorder ID as set in the portable digital recorder must be 4 characters long consisting of capital "
    "letters and/or numbers and/or one or more underscores (\"_\")";
}  // namespace

// The outer frame is initialised first because the header's other controls are placed in it or in
// its inner frames. It starts hidden, so other code has to show the page.
OlympusTabControls::OlympusTabControls(ui::Form& form, ui::Control& holder)
    : ControlSet(form), frameOlympus(form.addIn<ui::Frame>(holder, "frameOlympus", {12000, 1800, 9495, 2955})) {
    frameOlympus.setCaption("Olympus");
    frameOlympus.setVisible(false);

    frameOlympusRecorderModel.setCaption("Olympus Model Number");
    // Lets the six buttons share one setup loop. The button is held by reference, so the loop
    // changes the real member control.
    struct Preset {
        ui::CommandButton& button;
        const char* caption;
        const char* tip;
    };
    for (const Preset& p : {Preset{cmdOlympusDS5000Default, "DS-5000", "Set paths to DS-5000 or WS-500 default"},
                            Preset{cmdOlympusWS500Default, "WS-500", "Set paths to DS-5000 or WS-500 default"},
                            Preset{cmdOlympusDS4000Default, "DS-4000", "Set paths to DS-4000 default"},
                            Preset{cmdOlympusDS3000Default, "DS-3000", "Set paths to DS-3000 default"},
                            Preset{cmdOlympusGeneralDefault, "General", "Set paths to general default"},
                            Preset{cmdOlympusClear, "Clear", "Clear paths"}}) {
        captioned(p.button, p.caption, p.tip);
        p.button.setBackColor(LightYellow);
    }
    captioned(chkProcessAsap, "Process Olympus Files Immediately",
              "Process and transport Olympus files as each is imported.");
    bind(chkProcessAsap, Settings, "ProcessAsap");

    lblAuthorIDOlympus.setCaption("Author ID");
    txtAuthorIDOlympus.setMaxLength(6);
    txtAuthorIDOlympus.setToolTip("Author ID");
    txtAuthorIDOlympus.setLocked(true);  // a value comes only through the Author ID input box
    bind(txtAuthorIDOlympus, Authors, "AuthorID");
    lblNameOlympus.setCaption("Author Last Name");
    txtNameOlympus.setMaxLength(14);
    txtNameOlympus.setToolTip("Author Name");
    bind(txtNameOlympus, Authors, "AuthorLastName");

    frameImportPaths.setCaption("Import Paths and Associated Data");
    lblImportPathsWorktype.setCaption("Worktype");
    lblImportPathsPriority.setCaption("Priority");
    lblImportPathsExcAsg.setCaption("Exc/Asg");
    for (int i = 0; i < 5; ++i) {
        // Turns the index into the letter used in control and column names: i = 2 gives "C", hence
        // txtImportPathC, OptImportPathC and PathCWorktype.
        const std::string letter(1, static_cast<char>('A' + i));
        // Rows are 300 apart: the fifth starts at 480 + 4 * 300 = 1680 and ends at 1965, just
        // inside the 2055 high frame, so a sixth would need a taller one.
        const int top = 480 + i * 300;
        const auto k = static_cast<std::size_t>(i);
        cmdSetImportPath[k] =
            &in<ui::CommandButton>(frameImportPaths, "cmdSetImportPath" + letter, {120, top, 495, 285});
        txtImportPath[k] = &in<ui::TextBox>(frameImportPaths, "txtImportPath" + letter, {660, top, 3615, 285});
        txtWorktypeOverride[k] = &in<ui::TextBox>(frameImportPaths, "txtWorktype" + letter, {4380, top, 495, 285});
        chkPriorityOverride[k] = &in<ui::CheckBox>(frameImportPaths, "chkPriority" + letter, {5160, top, 255, 255});
        txtExcAsgOverride[k] = &in<ui::TextBox>(frameImportPaths, "txtExcAsg" + letter, {5880, top, 495, 285});

        captioned(*cmdSetImportPath[k], "--->",
                  i == 0 ? "Set this path to the current browsed path"
                         : "Click to set this path to the current browsed path");
        // The folder is bound to the general settings while the three overrides beside it are
        // bound to the Authors row. A change of author therefore changes the overrides but not the
        // folder.
        bind(*txtImportPath[k], Settings, ("OptImportPath" + letter).c_str());
        bind(*txtWorktypeOverride[k], Authors, ("Path" + letter + "Worktype").c_str());
        txtWorktypeOverride[k]->setMaxLength(2);
        txtWorktypeOverride[k]->setToolTip(
            "Work number associated with this path and this author (overrides author's default work number), "
            "or leave blank");
        bind(*chkPriorityOverride[k], Authors, ("Path" + letter + "Priority").c_str());
        // Blank and 0 mean different things in this field: blank leaves the author's default in
        // force, and 0 opens the dictations to any secretary. Code that reads the box must not
        // treat the two as equal.
        bind(*txtExcAsgOverride[k], Authors, ("Path" + letter + "ExcAsg").c_str());
        txtExcAsgOverride[k]->setMaxLength(2);
        txtExcAsgOverride[k]->setToolTip(
            "Exc/Asg associated with this path and this author (overrides author's default exc/asg), or set to 0 "
            "to make this author's dictations available to any secretary, or leave blank");
    }

    frameOlympusRecorderID.setBordered(false);
    // Hidden at the start together with its contents, so showing frameOlympus alone does not bring
    // up the recorder ID controls.
    frameOlympusRecorderID.setVisible(false);
    lblOlympusRecorderID.setCaption("Recorder ID");
    // Limits the length only; the permitted characters are described by the tip and are not
    // checked here.
    txtOlympusRecorderID.setMaxLength(4);
    txtOlympusRecorderID.setToolTip(IdTip);
    captioned(cmdReadFromOlympus, "Read", "Read the Recorder ID from the Olympus recorder connected to the USB");
    captioned(cmdWriteToOlympus, "Write", "Write the Recorder ID to the Olympus recorder connected to the USB");
    cmdReadFromOlympus.setBackColor(LightYellow);
    cmdWriteToOlympus.setBackColor(LightYellow);
}

}  // namespace vb::toolbox
