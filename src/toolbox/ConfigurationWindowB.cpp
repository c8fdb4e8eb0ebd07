/*
 * Sets up the second Toolbox window: design values first, then cleared edited marks, then
 * handlers. Loading opens its two data controls, and each activation only moves the window to
 * where the other Toolbox window stands, so that a change between the two does not shift the
 * picture on the screen. Unload requests are cancelled.
 */
#include "toolbox/ConfigurationWindowB.h"

#include "toolbox/CloseToolbox.h"
#include "toolbox/FolderBrowserRules.h"
#include "toolbox/FtpServerRows.h"
#include "toolbox/SettingsTabRules.h"
#include "toolbox/TabHandOver.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::toolbox {

ConfigurationWindowB::ConfigurationWindowB(ui::Application& app, frame::Program& program)
    : ui::Form(app, Name), program_(program) {
    designSettings();
    forgetDesignEdits(*this);
    wireHandlers();
}

void ConfigurationWindowB::designSettings() {
    setCaption("Voxbridge - Toolbox");
    setFrame({.minButton = false, .maxButton = false, .controlBox = true, .movable = true});
    move({0, 0, 10065, 6570});
    dataGeneralSettings.setVisible(false);
}

void ConfigurationWindowB::wireHandlers() {
    onLoad = [this] { loadWindow(); };
    onActivate = [this] { activateWindow(); };
    onQueryUnload = [](int& cancel, ui::UnloadReason) { cancel = 1; };

    chrome.tabConfiguration.onClick = [this] { ShowToolboxTab(*this, chrome.tabConfiguration.selectedIndex()); };
    chrome.mnuClose.onClick = [this] { CloseToolbox(program_, true); };
    WireFolderBrowser(program_, browser);
    // The drive list is re-read without counting as a drive change, so the folder tree keeps its
    // path; the focus then leaves the button.
    browser.cmdPathRefresh.onClick = [this] {
        RefreshDriveList(browser);
        chrome.txtFocus.setFocus();
    };
    WireSettingsTab(*this);
    WireFtpServerRows(*this);
    for (ui::CheckBox* box : {&ftp.chkFtpAutoUploadUponConnect, &ftp.chkFtpPassiveMode, &ftp.chkFtpSendPathExtension})
        box->onClick = [this] { chrome.txtFocus.setFocus(); };
}

void ConfigurationWindowB::loadWindow() {
    centre();
    ftp.frameFtp.move({240, 600, ftp.frameFtp.width(), ftp.frameFtp.height()});
    dataGeneralSettings.setRecordSource("GeneralSettings");
    ftp.dataFtpSettings.setRecordSource("FtpSettings");
    // Opened once and kept for the whole run; filling the boxes runs their rules on the stored
    // values (the drive letter's among them).
    dataGeneralSettings.refresh();
    ftp.dataFtpSettings.refresh();
}

void ConfigurationWindowB::activateWindow() {
    // Only top and left are copied; the two windows keep their own, slightly different sizes. If
    // the other window cannot be obtained, this one stays where it is.
    ignoringFailure([this] {
        ConfigurationWindow& toolbox = toolboxWindow(program_);
        setTop(toolbox.top());
        setLeft(toolbox.left());
    });
}

}  // namespace vb::toolbox
