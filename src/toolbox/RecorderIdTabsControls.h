#pragma once
// The Sanyo, Philips and RCA tabs of frmConfiguration: each a frame on the window itself with
// a small recorder ID frame (label, box, Read and Write).
#include "toolbox/ControlSet.h"

namespace vb::toolbox {

struct RecorderIdPanel {
    ui::Frame* frameTab = nullptr;
    ui::Frame* frameId = nullptr;
    ui::Label* lblRecorderID = nullptr;
    ui::TextBox* txtRecorderID = nullptr;
    ui::CommandButton* cmdRead = nullptr;
    ui::CommandButton* cmdWrite = nullptr;
};

struct RecorderIdTabsControls : ControlSet {
    explicit RecorderIdTabsControls(ui::Form& form);

    RecorderIdPanel sanyo;
    RecorderIdPanel philips;
    RecorderIdPanel rca;

    ui::Frame& frameSanyo() const { return *sanyo.frameTab; }
    ui::Frame& framePhilips() const { return *philips.frameTab; }
    ui::Frame& frameRCA() const { return *rca.frameTab; }

private:
    struct Names {
        const char* frameTab;
        const char* caption;
        const char* frameId;
        const char* box;
        const char* read;
        const char* write;
        const char* make;
    };
    RecorderIdPanel makePanel(const Names& n);
};

}  // namespace vb::toolbox
