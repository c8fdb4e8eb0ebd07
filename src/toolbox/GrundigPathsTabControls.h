/*
 * Holds the controls of the routing table as references made during construction, plus four rows
 * of pointers that the constructor body fills.
 */
#pragma once
// The Grundig Paths tab of frmConfiguration: the four routing rows, bound to GeneralSettings,
// and the choice between work numbers and exc/asg numbers.
#include <array>

#include "toolbox/ControlSet.h"

namespace vb::toolbox {

// One line of the routing table. The pointers are null until the constructor of
// GrundigPathsTabControls sets them, and they give access to the controls without owning them.
struct RoutingRow {
    ui::TextBox* txtDataType = nullptr;
    ui::CommandButton* cmdSetDataPath = nullptr;
    ui::TextBox* txtDataPath = nullptr;
    ui::CommandButton* cmdPathMode = nullptr;
    ui::TextBox* txtDataPathConversionStatus = nullptr;
    ui::CommandButton* cmdPathWavConvMode = nullptr;
    ui::TextBox* txtDataPathWavConvMode = nullptr;
};

struct GrundigPathsTabControls : ControlSet {
    GrundigPathsTabControls(ui::Form& form, ui::Control& holder);

    // Must stay declared ahead of the controls below, whose initialisers use it as parent;
    // frameDataType must likewise precede its two option buttons.
    ui::Frame& frameDataPaths;
    ui::Frame& frameDataType = in<ui::Frame>(frameDataPaths, "frameDataType", {120, 240, 2415, 615});
    ui::OptionButton& optionWorktypeAsWorktype =
        in<ui::OptionButton>(frameDataType, "optionWorktypeAsWorktype", {120, 270, 975, 255});
    ui::OptionButton& optionWorktypeAsSecrSel =
        in<ui::OptionButton>(frameDataType, "optionWorktypeAsSecrSel", {1200, 270, 1095, 255});
    ui::TextBox& txtDataPathsWorktypeOrSecretary =
        in<ui::TextBox>(frameDataPaths, "txtDataPathsWorktypeOrSecretary", {2760, 480, 375, 285});
    ui::Label& lblDataPathsNumber = in<ui::Label>(frameDataPaths, "lblDataPathsNumber", {120, 1020, 735, 255});
    ui::Label& lblDataPathsFolder = in<ui::Label>(frameDataPaths, "lblDataPathsFolder", {1200, 1020, 1695, 255});

    // Index 0 to 3 holds the controls whose names end in 1 to 4.
    std::array<RoutingRow, 4> rows;
};

}  // namespace vb::toolbox
