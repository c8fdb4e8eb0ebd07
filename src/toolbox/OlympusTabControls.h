/*
 * Creates the page's fixed controls through default member initialisers, each naming its parent
 * frame, so the declaration order is also the order of creation. The controls of the five import
 * rows are the exception: they are kept in parallel arrays of pointers that the constructor body
 * fills.
 */
#pragma once
// The Olympus tab of frmConfiguration: the model presets, the five import folders (bound to
// GeneralSettings) with the current author's overrides for each (bound to the Authors row), a
// second view of the author ID and name, and the Olympus recorder ID frame.
#include <array>

#include "toolbox/ControlSet.h"

namespace vb::toolbox {

// The reference members are tied to their controls for the life of the object and cannot be
// pointed elsewhere, so the struct cannot be assigned to.
struct OlympusTabControls : ControlSet {
    OlympusTabControls(ui::Form& form, ui::Control& holder);

    // Set by the constructor's initialiser list and needed by the initialisers below. Moving it
    // under them would make them use a reference that is not yet bound.
    ui::Frame& frameOlympus;

    // Parent of the six preset buttons, so it has to be declared before them.
    ui::Frame& frameOlympusRecorderModel =
        in<ui::Frame>(frameOlympus, "frameOlympusRecorderModel", {120, 240, 2535, 1575});
    ui::CommandButton& cmdOlympusDS5000Default =
        in<ui::CommandButton>(frameOlympusRecorderModel, "cmdOlympusDS5000Default", {120, 240, 1095, 285});
    ui::CommandButton& cmdOlympusWS500Default =
        in<ui::CommandButton>(frameOlympusRecorderModel, "cmdOlympusWS500Default", {1320, 240, 1095, 285});
    ui::CommandButton& cmdOlympusDS4000Default =
        in<ui::CommandButton>(frameOlympusRecorderModel, "cmdOlympusDS4000Default", {120, 570, 1095, 285});
    ui::CommandButton& cmdOlympusDS3000Default =
        in<ui::CommandButton>(frameOlympusRecorderModel, "cmdOlympusDS3000Default", {1320, 570, 1095, 285});
    ui::CommandButton& cmdOlympusGeneralDefault =
        in<ui::CommandButton>(frameOlympusRecorderModel, "cmdOlympusGeneralDefault", {720, 900, 1095, 285});
    ui::CommandButton& cmdOlympusClear =
        in<ui::CommandButton>(frameOlympusRecorderModel, "cmdOlympusClear", {720, 1230, 1095, 285});
    // Placed directly on the page and not in the preset frame, at the bottom left under the author
    // boxes.
    ui::CheckBox& chkProcessAsap = in<ui::CheckBox>(frameOlympus, "chkProcessAsap", {120, 2580, 2955, 255});

    ui::Label& lblAuthorIDOlympus = in<ui::Label>(frameOlympus, "lblAuthorIDOlympus", {120, 1920, 855, 255});
    // Locked by the constructor, while the name box beside it accepts typing.
    ui::TextBox& txtAuthorIDOlympus = in<ui::TextBox>(frameOlympus, "txtAuthorIDOlympus", {120, 2160, 855, 285});
    ui::Label& lblNameOlympus = in<ui::Label>(frameOlympus, "lblNameOlympus", {1080, 1920, 1575, 255});
    ui::TextBox& txtNameOlympus = in<ui::TextBox>(frameOlympus, "txtNameOlympus", {1080, 2160, 1575, 285});

    // Also the parent of the import rows made in the constructor body. The three headings share
    // their left positions with the columns under them, such as 4380 for the worktype.
    ui::Frame& frameImportPaths = in<ui::Frame>(frameOlympus, "frameImportPaths", {2760, 120, 6615, 2055});
    ui::Label& lblImportPathsWorktype =
        in<ui::Label>(frameImportPaths, "lblImportPathsWorktype", {4380, 240, 735, 255});
    ui::Label& lblImportPathsPriority =
        in<ui::Label>(frameImportPaths, "lblImportPathsPriority", {5160, 240, 615, 255});
    ui::Label& lblImportPathsExcAsg = in<ui::Label>(frameImportPaths, "lblImportPathsExcAsg", {5880, 240, 615, 255});

    // Groups the recorder ID controls so that they can be shown or hidden with one call.
    ui::Frame& frameOlympusRecorderID = in<ui::Frame>(frameOlympus, "frameOlympusRecorderID", {3120, 2220, 4095, 615});
    ui::Label& lblOlympusRecorderID =
        in<ui::Label>(frameOlympusRecorderID, "lblOlympusRecorderID", {120, 210, 1095, 255});
    ui::TextBox& txtOlympusRecorderID =
        in<ui::TextBox>(frameOlympusRecorderID, "txtOlympusRecorderID", {1200, 180, 735, 285});
    ui::CommandButton& cmdReadFromOlympus =
        in<ui::CommandButton>(frameOlympusRecorderID, "cmdReadFromOlympus", {2040, 165, 855, 315});
    ui::CommandButton& cmdWriteToOlympus =
        in<ui::CommandButton>(frameOlympusRecorderID, "cmdWriteToOlympus", {3000, 165, 855, 315});

    // Import folders A to E (index 0 to 4) and their per-author overrides.
    std::array<ui::CommandButton*, 5> cmdSetImportPath{};
    // One index means the same folder in all five arrays: txtImportPath[2] and
    // txtWorktypeOverride[2] both belong to folder C. The elements are null until the constructor
    // body has run.
    std::array<ui::TextBox*, 5> txtImportPath{};
    std::array<ui::TextBox*, 5> txtWorktypeOverride{};   // txtWorktypeA to txtWorktypeE
    std::array<ui::CheckBox*, 5> chkPriorityOverride{};  // chkPriorityA to chkPriorityE
    std::array<ui::TextBox*, 5> txtExcAsgOverride{};     // txtExcAsgA to txtExcAsgE
};

}  // namespace vb::toolbox
