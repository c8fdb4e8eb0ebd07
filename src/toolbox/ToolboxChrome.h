#pragma once
// What both Toolbox windows carry alike: the eight-tab strip, the Close menu, the hidden focus
// sink, and a folder browser.
#include "platform/ui/Menu.h"
#include "platform/ui/TabStrip.h"
#include "toolbox/ControlSet.h"

namespace vb::toolbox {

struct ToolboxChrome : ControlSet {
    explicit ToolboxChrome(ui::Form& form);

    ui::Menu& mnuClose = form_.add<ui::Menu>("mnuClose", "&Close");
    ui::TabStrip& tabConfiguration = on<ui::TabStrip>("tabConfiguration", {120, 120, 9735, 5895});
    // Kept out of sight, but visible and enabled, so that it can always take the focus.
    ui::TextBox& txtFocus = on<ui::TextBox>("txtFocus", {-2400, 120, 255, 285});
};

// "Browse to paths": the drive list, the folder tree and the Refresh button.
struct FolderBrowser : ControlSet {
    FolderBrowser(ui::Form& form, ui::Control* holder, ui::Rect place);

    ui::Frame& frameBrowseToPaths;
    ui::CommandButton& cmdPathRefresh =
        in<ui::CommandButton>(frameBrowseToPaths, "cmdPathRefresh", {120, 240, 855, 315});
    ui::DriveListBox& Drive1 = in<ui::DriveListBox>(frameBrowseToPaths, "Drive1", {1080, 240, 2535, 315});
    ui::DirListBox& Dir1 = in<ui::DirListBox>(frameBrowseToPaths, "Dir1", {3720, 240, 5655, 1215});

    // Set while a drive change runs: refreshing the drive list reselects a drive itself.
    bool changingDrive = false;
};

}  // namespace vb::toolbox
