/*
 * Builds three recorder ID panels of the same shape from a table of names, one for each make. The
 * constructor calls makePanel once per make and keeps the returned pointers. The tab frames start
 * hidden, and the tab rule shows them later.
 */
#include "toolbox/RecorderIdTabsControls.h"

namespace vb::toolbox {

RecorderIdTabsControls::RecorderIdTabsControls(ui::Form& form) : ControlSet(form) {
    // The texts fill Names by position and are all of one type, so a swapped pair would still
    // compile. The second is the tab's caption and the last the make used in the tooltips, which
    // differ for RCA.
    sanyo = makePanel({"frameSanyo", "Sanyo", "frameSanyoRecorderID", "txtSanyoRecorderID", "cmdReadFromSanyo",
                       "cmdWriteToSanyo", "Sanyo"});
    philips = makePanel({"framePhilips", "Philips", "framePhilipsRecorderID", "txtPhilipsRecorderID",
                         "cmdReadFromPhilips", "cmdWriteToPhilips", "Philips"});
    rca = makePanel({"frameRCA", "RCA (VR5220)", "frameRCArecorderID", "txtRCArecorderID", "cmdRCAreadRecorderID",
                     "cmdRCAwriteRecorderID", "RCA"});
}

RecorderIdPanel RecorderIdTabsControls::makePanel(const Names& n) {
    RecorderIdPanel p;
    // Design places lie outside the visible area; the window's load moves the frames in.
    p.frameTab = &on<ui::Frame>(n.frameTab, {12000, 1920, 3255, 1335});
    p.frameTab->setCaption(n.caption);
    p.frameTab->setVisible(false);
    p.frameId = &in<ui::Frame>(*p.frameTab, n.frameId, {120, 360, 3015, 735});
    p.frameId->setBordered(false);
    // n.box + 3 skips the "txt" prefix, so "txtSanyoRecorderID" gives "lblSanyoRecorderID". The
    // box name must therefore start with a three-letter prefix.
    p.lblRecorderID = &in<ui::Label>(*p.frameId, std::string("lbl") + (n.box + 3), {0, 60, 1095, 255});
    p.lblRecorderID->setCaption("Recorder ID");
    p.txtRecorderID = &in<ui::TextBox>(*p.frameId, n.box, {1140, 30, 735, 285});
    p.txtRecorderID->setMaxLength(4);
    p.txtRecorderID->setToolTip(
        "Recorder ID as set in the portable digital recorder must be 4 characters long consisting of capital "
        "letters and/or numbers and/or one or more underscores (\"_\")");
    p.cmdRead = &in<ui::CommandButton>(*p.frameId, n.read, {1140, 390, 855, 315});
    // The button ends at 2100 + 855 = 2955, just inside the 3015 width of its frame.
    p.cmdWrite = &in<ui::CommandButton>(*p.frameId, n.write, {2100, 390, 855, 315});
    const std::string make = n.make;
    captioned(*p.cmdRead, "Read", "Read the Recorder ID from the " + make + " recorder connected to the USB");
    captioned(*p.cmdWrite, "Write", "Write the Recorder ID to the " + make + " recorder connected to the USB");
    p.cmdRead->setBackColor(LightYellow);
    p.cmdWrite->setBackColor(LightYellow);
    return p;
}

}  // namespace vb::toolbox
