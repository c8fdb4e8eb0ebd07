/*
 * Builds the first Toolbox window and keeps it loaded by cancelling unload requests. The
 * constructor applies the fixed look, clears the edited marks and then attaches the handlers.
 * Loading opens the window's two data controls, places the tab frames and fills the mode lists.
 * Each activation refreshes the same data controls, reports failures after both, and then derives
 * option buttons, tool tips, frame visibility and the FTP site list from what the boxes and tables
 * hold at that moment.
 */
#include "toolbox/ConfigurationWindow.h"

#include "frame/MainWindow.h"
#include "frame/SettingsFailure.h"
#include "platform/text/BasicText.h"
#include "toolbox/AuthorRules.h"
#include "toolbox/AuthorSwitches.h"
#include "toolbox/CloseToolbox.h"
#include "toolbox/ExportPathRules.h"
#include "toolbox/FolderBrowserRules.h"
#include "toolbox/PathFieldRules.h"
#include "toolbox/ProfileButtons.h"
#include "toolbox/TabHandOver.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::toolbox {

namespace {
void placeAt(ui::Control& c, int left, int top) { c.move({left, top, c.width(), c.height()}); }
}  // namespace

ConfigurationWindow::ConfigurationWindow(ui::Application& app, frame::Program& program)
    : ui::Form(app, Name), program_(program) {
    designSettings();
    // Comes after the design values and before the handlers, so building the window leaves no
    // edited marks and runs none of the rules wired below.
    forgetDesignEdits(*this);
    wireHandlers();
}

void ConfigurationWindow::designSettings() {
    setCaption("Voxbridge - Toolbox");
    setFrame({.minButton = false, .maxButton = false, .controlBox = true, .movable = true});
    move({0, 0, 10050, 6600});
    frameConfiguration.setBordered(false);
    comboFtpServerNames.setVisible(false);
    comboFtpServerNames.setToolTip("Select an ftp site");
    dataGeneralSettings.setVisible(false);
}

void ConfigurationWindow::wireHandlers() {
    onLoad = [this] { loadWindow(); };
    onActivate = [this] { activateWindow(); };
    onQueryUnload = [](int& cancel, ui::UnloadReason) { cancel = 1; };

    chrome.tabConfiguration.onClick = [this] { ShowToolboxTab(*this, chrome.tabConfiguration.selectedIndex()); };
    chrome.mnuClose.onClick = [this] { CloseToolbox(program_, false); };
    WireFolderBrowser(program_, browser);
    comboFtpServerNames.onClick = [this] {
        // List positions 0 to 4 stand for folder slots 1 to 5, so the third site (position 2)
        // opens slot 3. An index outside that range, as when nothing is selected, leaves the
        // folder tree where it is.
        const int item = comboFtpServerNames.listIndex();
        if (item >= 0 && item <= 4) browser.Dir1.setPath(frame::folders::FtpSlotFolder(item + 1));
    };
    // The press never cancels the move: the navigator goes to the row asked for anyway.
    authors.dataAuthors.onMouseDown = [this](int, int, int, int) { CheckCurrentAuthorRow(*this); };
    WireAuthorRules(*this);
    WireAuthorSwitches(*this);
    WireExportPathRules(*this);
    WirePathFieldRules(*this);
    WireProfileButtons(*this);
    WireOlympusPresets(*this);
}

void ConfigurationWindow::loadWindow() {
    // Centres in two moves, first vertically, then horizontally; the second reads top() again and
    // so keeps the first result. A window 6600 twips high on a screen of 12000 gets top 2700.
    move({left(), (app().screenHeightTwips() - height()) / 2, width(), height()});
    move({(app().screenWidthTwips() - width()) / 2, top(), width(), height()});

    authors.dataAuthors.setRecordSource("Authors");
    dataGeneralSettings.setRecordSource("GeneralSettings");
    authors.dataAuthors.refresh();
    authors.dataAuthors.setCaption("1");

    placeAt(authors.frameAuthorList, 120, 1800);
    placeAt(browser.frameBrowseToPaths, 120, 120);
    placeAt(olympus.frameOlympus, 120, 1800);
    placeAt(recorders.frameSanyo(), 3360, 1920);
    placeAt(recorders.framePhilips(), 3360, 1920);
    placeAt(recorders.frameRCA(), 3360, 1920);
    placeAt(grundigPaths.frameDataPaths, 120, 1800);
    placeAt(grundigData.frameGrundigConf, 120, 120);

    // All three lists start on entry 0, "Off". The entries are added at load, not at activation,
    // so they do not pile up each time the window comes to the front.
    for (GrundigList* list : {&grundigData.priority, &grundigData.worktype, &grundigData.secretary}) {
        for (const char* mode : {"Off", "On", "Auto"}) list->comboMode->addItem(mode);
        list->comboMode->setListIndex(0);
    }

    SetAuthorButtonToolTips(*this, AuthorButtonToolTipSet(*this));
    // The settings row is opened with the window, so its boxes show it from the first touch.
    dataGeneralSettings.refresh();
}

void ConfigurationWindow::activateWindow() {
    setTopMost(true);
    chrome.txtFocus.setFocus();
    recorders.sanyo.txtRecorderID->setText("");
    recorders.philips.txtRecorderID->setText("");
    RefreshDriveList(browser);
    // Edits the last close could not store are stored now; while the file refuses them, the
    // boxes keep showing them and the box says so.
    frame::SettingsFailures failures(program_);
    failures.step([this] { authors.dataAuthors.refresh(); });
    failures.step([this] { dataGeneralSettings.refresh(); });
    failures.report();
    ResetAuthorControls(*this);

    // Exactly "W" selects the worktype option; an empty text or any other value falls to the
    // secretary one. Read after the refreshes above, so it follows the text the box holds then.
    const bool byWork = grundigPaths.txtDataPathsWorktypeOrSecretary.text() == "W";
    if (byWork) grundigPaths.optionWorktypeAsWorktype.setValue(true);
    else grundigPaths.optionWorktypeAsSecrSel.setValue(true);
    for (auto& row : grundigPaths.rows)
        row.txtDataPath->setToolTip(byWork ? "Path to send jobs with this work to"
                                           : "Path to send jobs with this exc/asg to");

    // A click from code runs the button's handler as a press would. DefaultClear comes after the
    // three recalls, so its effect is applied last.
    for (auto* button : {&grundigData.cmdRecallCustom1, &grundigData.cmdRecallCustom2, &grundigData.cmdRecallCustom3,
                         &grundigData.DefaultClear})
        button->click();

    // Only the last five characters of the first import path count: "c:\in\_FLDA" shows the
    // recorder ID frame, "c:\in\_FLDA\" hides it.
    olympus.frameOlympusRecorderID.setVisible(text::Right(olympus.txtImportPath[0]->text(), 5) == "_FLDA");

    comboFtpServerNames.clear();
    // FtpSettings should hold five rows; with fewer, the list takes those that exist.
    ignoringFailure([this] {
        ui::Data& servers = frame::mainWindow(program_).dataFtpSettings;
        servers.refresh();
        servers.moveFirst();
        for (int row = 0; row < 5 && !servers.eof(); ++row) {
            comboFtpServerNames.addItem(servers.text("FtpServerName"));
            servers.moveNext();
        }
    });
    // Entry 0 exists only if at least one row was read; otherwise nothing is selected.
    if (comboFtpServerNames.listCount() > 0) comboFtpServerNames.setListIndex(0);
}

}  // namespace vb::toolbox
