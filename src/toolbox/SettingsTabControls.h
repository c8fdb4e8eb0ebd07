/*
 * Creates the controls of the Settings tab and of the FTP editor as reference members, each made
 * by its own default initializer. Members are initialized in the order they are declared, after
 * the ControlSet base, so a frame has to stand above the controls placed in it. The constructors
 * in the .cpp then set captions and bindings. Because the members are references, neither struct
 * can be assigned to.
 */
#pragma once
// The Settings tab of frmConfigurationB: recorder drive letter and initialisation period,
// word processor, backup folder and retention, bound to GeneralSettings through that window's
// own dataGeneralSettings.
#include "toolbox/ControlSet.h"

namespace vb::toolbox {

// Three inner frames share the tab frame: recorder and general side by side, backup across the
// full width below them.
struct SettingsTabControls : ControlSet {
    explicit SettingsTabControls(ui::Form& form);

    ui::Frame& frameSettings = on<ui::Frame>("frameSettings", {240, 2280, 9495, 3615});

    // The numbers are left, top, width and height, measured within the holder. This frame ends at
    // 120 + 4500 = 4620, leaving a gap of 120 before frameAppearance at 4740.
    ui::Frame& frameDigitalRoamline = in<ui::Frame>(frameSettings, "frameDigitalRoamline", {120, 240, 4500, 1335});
    ui::Label& lblDriveLetter = in<ui::Label>(frameDigitalRoamline, "lblDriveLetter", {120, 330, 1575, 255});
    ui::CommandButton& cmdSetDigitalRoamlinePath =
        in<ui::CommandButton>(frameDigitalRoamline, "cmdSetDigitalRoamlinePath", {1800, 300, 495, 285});
    ui::TextBox& txtDigitalRoamlinePath =
        in<ui::TextBox>(frameDigitalRoamline, "txtDigitalRoamlinePath", {2400, 300, 375, 285});
    ui::Label& lblInitializationPeriod =
        in<ui::Label>(frameDigitalRoamline, "lblInitializationPeriod", {120, 750, 1575, 255});
    ui::TextBox& txtRoamlineInitializeDelay =
        in<ui::TextBox>(frameDigitalRoamline, "txtRoamlineInitializeDelay", {2400, 720, 375, 285});

    ui::Frame& frameAppearance = in<ui::Frame>(frameSettings, "frameAppearance", {4740, 240, 4635, 1335});
    ui::Label& lblWordProcessorPath = in<ui::Label>(frameAppearance, "lblWordProcessorPath", {120, 300, 1455, 255});
    ui::TextBox& txtWordProcessorPath = in<ui::TextBox>(frameAppearance, "txtWordProcessorPath", {120, 600, 4395, 285});
    ui::CheckBox& chkAutoFtpUpload = in<ui::CheckBox>(frameAppearance, "chkAutoFtpUpload", {120, 960, 2415, 255});

    // Its right edge, 120 + 9255 = 9375, lines up with that of frameAppearance, 4740 + 4635;
    // change the two together.
    ui::Frame& frameBackupPath = in<ui::Frame>(frameSettings, "frameBackupPath", {120, 1680, 9255, 855});
    ui::CommandButton& cmdSetBackupPath =
        in<ui::CommandButton>(frameBackupPath, "cmdSetBackupPath", {120, 360, 495, 285});
    ui::TextBox& txtBackupPath = in<ui::TextBox>(frameBackupPath, "txtBackupPath", {660, 360, 7335, 285});
    ui::TextBox& txtDeleteBackupDays = in<ui::TextBox>(frameBackupPath, "txtDeleteBackupDays", {8100, 360, 495, 285});
};

// The FTP server row editor of frmConfigurationB, bound to FtpSettings; never shown.
struct FtpEditorControls : ControlSet {
    explicit FtpEditorControls(ui::Form& form);

    // Design place outside the visible area; the window's load moves it.
    ui::Frame& frameFtp = on<ui::Frame>("frameFtp", {12000, 600, 9495, 3015});
    // The data control sits in the frame of the boxes it serves, and its name is the one the
    // bindings use to find it.
    ui::Data& dataFtpSettings = in<ui::Data>(frameFtp, "dataFtpSettings", {120, 2520, 2535, 345});
    ui::TextBox& txtFtpName = in<ui::TextBox>(frameFtp, "txtFtpName", {1680, 240, 2415, 285});
    // The widest boxes end at 1680 + 4215 = 5895, which keeps them clear of the second column at
    // 6120.
    ui::TextBox& eServer = in<ui::TextBox>(frameFtp, "eServer", {1680, 600, 4215, 285});
    ui::TextBox& eUser = in<ui::TextBox>(frameFtp, "eUser", {1680, 960, 2415, 285});
    ui::TextBox& ePass = in<ui::TextBox>(frameFtp, "ePass", {1680, 1320, 2415, 285});
    ui::TextBox& eServerDir = in<ui::TextBox>(frameFtp, "eServerDir", {1680, 1680, 4215, 285});
    ui::CheckBox& chkFtpAutoUploadUponConnect =
        in<ui::CheckBox>(frameFtp, "chkFtpAutoUploadUponConnect", {6120, 240, 3135, 255});
    ui::CheckBox& chkFtpPassiveMode = in<ui::CheckBox>(frameFtp, "chkFtpPassiveMode", {6120, 600, 3135, 255});
    ui::CheckBox& chkFtpSendPathExtension =
        in<ui::CheckBox>(frameFtp, "chkFtpSendPathExtension", {6120, 960, 3135, 255});
    ui::TextBox& txtFtpServerID = in<ui::TextBox>(frameFtp, "txtFtpServerID", {6120, 1320, 495, 285});
};

}  // namespace vb::toolbox
