#pragma once
// The Grundig Data tab of frmConfiguration: the configuration editor of a Grundig recorder,
// its read and write buttons, the preset and stored-configuration frames and the firmware
// upgrade button. None of it is bound to the settings database.
#include <array>
#include <vector>

#include "toolbox/ControlSet.h"

namespace vb::toolbox {

struct GrundigList {
    ui::Frame* frame = nullptr;
    ui::ComboBox* comboMode = nullptr;
    ui::OptionButton* optDefault = nullptr;
    std::vector<ui::TextBox*> entries;
};

struct GrundigDataTabControls : ControlSet {
    GrundigDataTabControls(ui::Form& form, ui::Control& holder);

    // Lies behind the editor frame and shows while a read, write or upgrade hides it.
    ui::Label& lblPleaseWaitGrundig;
    ui::Frame& frameGrundigConf;

    ui::Label& lblGrundigConfRecorderID =
        in<ui::Label>(frameGrundigConf, "lblGrundigConfRecorderID", {120, 240, 1095, 255});
    ui::TextBox& txtDigtaName = in<ui::TextBox>(frameGrundigConf, "txtDigtaName", {120, 480, 855, 285});
    ui::Label& lblGrundigVersionData = in<ui::Label>(frameGrundigConf, "lblGrundigVersionData", {120, 4200, 2775, 225});

    ui::Frame& frameGrundigSerialNumbers =
        in<ui::Frame>(frameGrundigConf, "frameGrundigSerialNumbers", {3120, 120, 6255, 675});
    ui::CommandButton& Read = in<ui::CommandButton>(frameGrundigConf, "Read", {120, 4470, 855, 315});
    ui::CommandButton& Write = in<ui::CommandButton>(frameGrundigConf, "Write", {120, 4815, 855, 315});

    ui::Frame& frameGrundigConfigSetDefault =
        in<ui::Frame>(frameGrundigConf, "frameGrundigConfigSetDefault", {1080, 4380, 3135, 735});
    ui::CommandButton& DefaultMed =
        in<ui::CommandButton>(frameGrundigConfigSetDefault, "DefaultMed", {120, 180, 915, 255});
    ui::CommandButton& DefaultLegal =
        in<ui::CommandButton>(frameGrundigConfigSetDefault, "DefaultLegal", {1110, 180, 915, 255});
    ui::CommandButton& DefaultClear =
        in<ui::CommandButton>(frameGrundigConfigSetDefault, "DefaultClear", {2100, 180, 915, 255});
    ui::CommandButton& cmdRecallCustom1 =
        in<ui::CommandButton>(frameGrundigConfigSetDefault, "cmdRecallCustom1", {120, 435, 915, 240});
    ui::CommandButton& cmdRecallCustom2 =
        in<ui::CommandButton>(frameGrundigConfigSetDefault, "cmdRecallCustom2", {1110, 435, 915, 240});
    ui::CommandButton& cmdRecallCustom3 =
        in<ui::CommandButton>(frameGrundigConfigSetDefault, "cmdRecallCustom3", {2100, 435, 915, 240});

    ui::Frame& frameGrundigConfigCustom =
        in<ui::Frame>(frameGrundigConf, "frameGrundigConfigCustom", {4320, 4380, 3135, 735});
    ui::TextBox& txtCustom1Name = in<ui::TextBox>(frameGrundigConfigCustom, "txtCustom1Name", {120, 180, 915, 255});
    ui::TextBox& txtCustom2Name = in<ui::TextBox>(frameGrundigConfigCustom, "txtCustom2Name", {1110, 180, 915, 255});
    ui::TextBox& txtCustom3Name = in<ui::TextBox>(frameGrundigConfigCustom, "txtCustom3Name", {2100, 180, 915, 255});
    ui::CommandButton& cmdStoreCustom1 =
        in<ui::CommandButton>(frameGrundigConfigCustom, "cmdStoreCustom1", {120, 435, 915, 240});
    ui::CommandButton& cmdStoreCustom2 =
        in<ui::CommandButton>(frameGrundigConfigCustom, "cmdStoreCustom2", {1110, 435, 915, 240});
    ui::CommandButton& cmdStoreCustom3 =
        in<ui::CommandButton>(frameGrundigConfigCustom, "cmdStoreCustom3", {2100, 435, 915, 240});

    ui::CommandButton& cmdUpgrade = in<ui::CommandButton>(frameGrundigConf, "cmdUpgrade", {8400, 4815, 975, 315});

    // The priority, worktype and exc/asg lists, left to right.
    GrundigList priority;
    GrundigList worktype;
    GrundigList secretary;
    // The six read-only boxes of "Recorder Information", filled only by a read.
    std::array<ui::TextBox*, 6> serialBoxes{};

private:
    GrundigList makeList(const char* frameName, const char* caption, int left, const char* comboName,
                         const char* optionName, const char* entryPrefix, int count, const char* entryTip);
};

}  // namespace vb::toolbox
