/*
 * Fills the Grundig routing table: four rows that pair a number with a folder, an export format
 * and a wav mode, with the values bound to the general settings. The controls above the rows come
 * from the header's member initialisers, and the rows are made here in a loop that derives names,
 * positions and column names from the row number. The buttons get no action here;
 * PathFieldRules.cpp wires the folder buttons, the number boxes and the mode options.
 */
#include "toolbox/GrundigPathsTabControls.h"

namespace vb::toolbox {

namespace {
constexpr const char* Settings = "dataGeneralSettings";
constexpr const char* RoutingFormatTip =
    "Export format:  gN4 (demographic file name, dss converted to wav) or wav (original file name plus "
    "date/time stamp , dss converted to wav) or kT7 (demographic file name, unconverted dss) or dss (original "
    "file name plus date/time stamp, unconverted dss)";
}  // namespace

GrundigPathsTabControls::GrundigPathsTabControls(ui::Form& form, ui::Control& holder)
    : ControlSet(form), frameDataPaths(form.addIn<ui::Frame>(holder, "frameDataPaths", {12000, 1800, 9495, 3495})) {
    frameDataPaths.setCaption("Grundig Paths");
    frameDataPaths.setVisible(false);
    frameDataType.setCaption("Data Type");
    optionWorktypeAsWorktype.setCaption("Work");
    optionWorktypeAsSecrSel.setCaption("Exc/Asg");
    txtDataPathsWorktypeOrSecretary.setVisible(false);
    // The two option buttons are not bound here. The choice between them is carried by this hidden
    // box, which their click handlers set to "W" or "S".
    bind(txtDataPathsWorktypeOrSecretary, Settings, "GroupAsImage");
    lblDataPathsNumber.setCaption("Number");
    lblDataPathsFolder.setCaption("Path");

    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        // Rows are 420 apart: i = 3 makes the controls ending in 4 at top 1320 + 3 * 420 = 2580.
        const int top = 1320 + i * 420;
        // Must be a reference, as a copy would leave the pointers in rows null.
        RoutingRow& r = rows[static_cast<std::size_t>(i)];
        r.txtDataType = &in<ui::TextBox>(frameDataPaths, "txtDataType" + n, {120, top, 495, 285});
        r.cmdSetDataPath = &in<ui::CommandButton>(frameDataPaths, "cmdSetDataPath" + n, {660, top, 495, 285});
        r.txtDataPath = &in<ui::TextBox>(frameDataPaths, "txtDataPath" + n, {1200, top, 5895, 285});
        r.cmdPathMode = &in<ui::CommandButton>(frameDataPaths, "cmdPathMode" + n, {7140, top, 255, 285});
        r.txtDataPathConversionStatus =
            &in<ui::TextBox>(frameDataPaths, "txtDataPathConversionStatus" + n, {7440, top, 495, 285});
        r.cmdPathWavConvMode = &in<ui::CommandButton>(frameDataPaths, "cmdPathWavConvMode" + n, {7980, top, 255, 285});
        r.txtDataPathWavConvMode =
            &in<ui::TextBox>(frameDataPaths, "txtDataPathWavConvMode" + n, {8280, top, 435, 285});

        // The row number is part of the column name, so the second row uses EmbeddedWorktype2,
        // EmbeddedPath2, ConversionStatusPath2 and WavConvModePath2.
        bind(*r.txtDataType, Settings, ("EmbeddedWorktype" + n).c_str());
        r.txtDataType->setMaxLength(2);
        // This tip suits work numbers; the click handlers of the mode options replace it in all
        // four rows.
        r.txtDataType->setToolTip("Work");
        captioned(*r.cmdSetDataPath, "--->", "Set this path to the current browsed path");
        bind(*r.txtDataPath, Settings, ("EmbeddedPath" + n).c_str());
        r.txtDataPath->setToolTip("Path this worktype will be sent to");
        for (auto* button : {r.cmdPathMode, r.cmdPathWavConvMode}) {
            button->setCaption("^");
            button->setBackColor(LightYellow);
        }
        r.cmdPathMode->setToolTip("Export format");
        r.cmdPathWavConvMode->setToolTip("Wav mode");
        bind(*r.txtDataPathConversionStatus, Settings, ("ConversionStatusPath" + n).c_str());
        // Three characters hold any of the format codes in the tip, such as gN4 or wav.
        r.txtDataPathConversionStatus->setMaxLength(3);
        r.txtDataPathConversionStatus->setToolTip(RoutingFormatTip);
        bind(*r.txtDataPathWavConvMode, Settings, ("WavConvModePath" + n).c_str());
        r.txtDataPathWavConvMode->setMaxLength(2);
        r.txtDataPathWavConvMode->setToolTip("Wav mode:  8, 11, 12, 16, 22, or 44 KHz");
        for (auto* box : {r.txtDataPathConversionStatus, r.txtDataPathWavConvMode}) {
            // A locked box refuses typing, so its value comes from the binding or from code.
            box->setLocked(true);
            box->setAlignment(ui::Alignment::Center);
        }
    }
}

}  // namespace vb::toolbox
