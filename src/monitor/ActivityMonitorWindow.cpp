/*
 * Builds the Activity Monitor's window and joins its controls to the functions that do the work.
 * The constructor sets texts, fonts and visibility, then connects the events; the list's columns
 * and the settings record wait for the load event. The handlers mainly pass this window on to free
 * functions, so the listing, selection and preview state those functions share is kept in the
 * window's public members. The small queries near the end tell them which view is chosen and which
 * backup folder applies.
 */
#include "monitor/ActivityMonitorWindow.h"

#include "frame/CrossWindowControls.h"
#include "monitor/MonitorActions.h"
#include "monitor/MonitorViews.h"

namespace vb::monitor {

namespace {
// One column of the list. The table's order must match the numbers in namespace column: entry 0 is
// column 1, so Subject, number 6, is entry 5. Cells are read by those numbers, and a moved entry
// would put its header over other data.
struct ColumnDesign {
    const char* header;
    int width;
};
// Zero widths hide a column the program still reads.
constexpr ColumnDesign Columns[] = {
    {"Pri", 375},      {"Author", 1200},  {"Id", 750},      {"Dept", 600},  {"Work", 600},
    {"Subject", 1200}, {"Exc/Asg", 0},    {"Length", 900},  {"Date", 1100}, {"Time", 900},
    {"System", 0},     {"Send To", 4000}, {"File Name", 0}, {"", 0},        {"Date/Time Sort", 0},
};

// Hands back the same control with its own type. An empty tip skips the call, so a tip set earlier
// stays.
template <class T>
T& captioned(T& control, const std::string& caption, const std::string& toolTip = {}) {
    control.setCaption(caption);
    if (!toolTip.empty()) control.setToolTip(toolTip);
    return control;
}
}  // namespace

// The controls are built by their member initialisers in the header before this body runs.
// program_ is declared after them and so is set last: no control's initialiser may use it.
ActivityMonitorWindow::ActivityMonitorWindow(ui::Application& app, frame::Program& program)
    : ui::Form(app, Name), program_(program) {
    // Design comes before wiring, so that setting values such as the chosen option cannot reach a
    // handler while the window is half set up.
    design();
    wireHandlers();
}

void ActivityMonitorWindow::design() {
    setCaption("Voxbridge - Activity Monitor");
    setFrame({.minButton = false, .maxButton = false, .controlBox = true, .movable = true});
    move({0, 0, 9285, 4935});
    // The common font goes on first; the larger and bolder ones set further down would be lost if
    // this loop ran after them.
    for (const auto& c : controls()) c->setFont({"Tahoma", 8.25, false, false});

    captioned(frameView, "Backup");
    frameView.setForeColor(Blue);
    frameView.setFont({"Tahoma", 9.75, true, false});
    listView.setToolTip("Click to select a dictation");
    // Shares its place in the frame with listView, so it starts hidden.
    fileListView.setVisible(false);
    captioned(cmdMoveBackedUpDocumentToPendingTransport, "Queue For Transport",
              "Queue the selected dictation for transport with an updated date and time stamp");
    captioned(cmdTransportAllNow, "Transport These Now", "Transport all pending transport dictations now");
    // This button, the process button and the queue button lie in one place. The window starts in
    // the Backup view, where the queue button is the one left showing.
    cmdTransportAllNow.setVisible(false);
    captioned(cmdProcessAllNow, "Process These Now", "Process all pending processing dictations now");
    cmdProcessAllNow.setVisible(false);
    captioned(cmdDeleteOneFile, "Delete One", "Delete the selected dictation");
    captioned(cmdDeleteAllFile, "Delete All", "Delete all listed dictations");
    captioned(lblTransportFault, "Network Fault");
    lblTransportFault.setVisible(false);
    captioned(lblTagwell, "Tagwell Demographics");
    lblTagwell.setAlignment(ui::Alignment::Right);
    captioned(lblTagwellMark, "TM");
    lblTagwellMark.setForeColor(ui::rgb(128, 128, 128));
    lblTagwellMark.setFontSize(6);

    txtPleaseWait.setText("Transporting, please wait...");
    txtPleaseWait.setFont({"Tahoma", 15.75, false, true});
    txtPleaseWait.setAlignment(ui::Alignment::Center);
    txtPleaseWait.setForeColor(Blue);
    txtPleaseWait.setLocked(true);
    txtPleaseWait.setVisible(false);

    captioned(frameListingDocuments, "Listing Dictations");
    frameListingDocuments.setForeColor(Blue);
    frameListingDocuments.setVisible(false);
    txtListingDocumentsCount.setLocked(true);
    txtListingDocumentsCount.setAlignment(ui::Alignment::Right);
    txtListingDocumentsCount.setToolTip("The number of documents retrieved thus far");
    captioned(lblListingDocumentsCountMessage, "Dictations listed...");
    captioned(cmdListingDocumentsHalt, "Halt", "Press to halt the listing of the documents");

    captioned(framePlaySnipet, "Preview");
    framePlaySnipet.setVisible(false);
    // Whole seconds: ClickListedDictation multiplies the value by 1000, so the limit runs from
    // 1000 to 30000 milliseconds.
    sliderPlaySnipet.setRange(1, 30);
    sliderPlaySnipet.setToolTip("Select the number of seconds to preview the selected dictation (wav only)");
    captioned(cmdStopSnipet, "Stop", "Stop the preview of the selected dictation (wav only)");

    captioned(frameViewOptions, "View");
    captioned(optionViewBackup, "Backup", "View backed-up dictations");
    optionViewBackup.setValue(true);
    captioned(optionViewPendingTransport, "Pending Transport", "View dictations pending transport");
    captioned(optionViewPendingProcessing, "Pending Processing", "View dictations pending processing");

    captioned(frameActivitySupport, "Activity Support");
    frameActivitySupport.setVisible(false);
    dataGeneralSettings.setVisible(false);
    txtPlaySnipetDuration.setVisible(false);
    txtPlaySnipetDuration.setDataSource("dataGeneralSettings");
    txtPlaySnipetDuration.setDataField("PlaySnipetDuration");
    txtPlaySnipetDuration.clearEdited();
}

void ActivityMonitorWindow::wireHandlers() {
    onLoad = [this] { loadWindow(); };
    onActivate = [this] { ActivateMonitor(*this); };
    // A non-zero cancel refuses the unload whatever its reason, so the window stays loaded with
    // its list and selection.
    onQueryUnload = [](int& cancel, ui::UnloadReason) { cancel = 1; };
    mnuClose.onClick = [this] { CloseMonitor(*this); };

    optionViewBackup.onClick = [this] { ShowBackupView(*this); };
    optionViewPendingTransport.onClick = [this] { ShowPendingTransportView(*this); };
    optionViewPendingProcessing.onClick = [this] { ShowPendingProcessingView(*this); };
    // Releasing the mouse moves the focus to txtFocus, so that it does not rest on the option
    // button.
    for (ui::OptionButton* option : {&optionViewBackup, &optionViewPendingTransport, &optionViewPendingProcessing})
        option->onMouseUp = [this](int, int, int, int) { focusSink(); };

    cmdListingDocumentsHalt.onClick = [this] { HaltListing(*this); };
    tmrSpreadSpectrumBreather.onTimer = [this] { BreatherTick(*this); };
    listView.onColumnClick = [this](int column) { SortByColumn(*this, column); };
    sliderPlaySnipet.onChange = [this] { StorePreviewLength(*this); };

    listView.onItemClick = [this](int index) { ClickListedDictation(*this, index); };
    cmdStopSnipet.onClick = [this] { StopPreview(*this); };
    cmdDeleteOneFile.onClick = [this] { DeleteSelectedBackup(*this); };
    cmdDeleteAllFile.onClick = [this] { DeleteAllBackups(*this); };
    cmdMoveBackedUpDocumentToPendingTransport.onClick = [this] { QueueSelectedForTransport(*this); };
    cmdProcessAllNow.onClick = [this] { ProcessAllNow(*this); };
    cmdTransportAllNow.onClick = [this] { TransportAllNow(*this); };
    mnuReport.onClick = [this] { ReportMenu(*this); };
    tmrReportOpener.onTimer = [this] { ReportOpenerTick(*this); };

    // The pointer over a running listing: busy over the list, normal over Halt's frame.
    listView.onMouseMove = [this](int, int, int, int) {
        // Without this test the hourglass would also appear over an idle list.
        if (listingRunning()) app().setMousePointer(ui::MousePointer::Hourglass);
    };
    frameListingDocuments.onMouseMove = [this](int, int, int, int) {
        app().setMousePointer(ui::MousePointer::Default);
    };
}

void ActivityMonitorWindow::loadWindow() {
    centre();
    // Emptied first, so that a repeated load does not add the columns a second time.
    listView.clearColumns();
    for (const auto& c : Columns) listView.addColumn(c.header, c.width);
    for (ui::CommandButton* b : {&cmdMoveBackedUpDocumentToPendingTransport, &cmdTransportAllNow, &cmdProcessAllNow})
        b->setLeft(3520);
    // The source must be named before the refresh, which fetches the record for the bound
    // txtPlaySnipetDuration.
    dataGeneralSettings.setRecordSource("GeneralSettings");
    dataGeneralSettings.refresh();
}

// Pending Processing is what remains, so it is also the answer when no option is set.
View ActivityMonitorWindow::chosenView() const {
    if (optionViewBackup.value()) return View::Backup;
    if (optionViewPendingTransport.value()) return View::PendingTransport;
    return View::PendingProcessing;
}

std::string ActivityMonitorWindow::backupFolder() const {
    // A program without the Toolbox has no backup folder to show.
    ui::TextBox* box = frame::fromToolbox::txtBackupPath(program_);
    // An empty result means either no Toolbox or an empty box. Callers test for it before joining
    // a file name, since the path would otherwise begin with a bare backslash.
    return box ? box->text() : std::string();
}

// A focus that cannot move (the window hidden) stays where it is.
void ActivityMonitorWindow::focusSink() { txtFocus.setFocus(); }

ActivityMonitorWindow& monitorWindow(frame::Program& program) { return program.window<ActivityMonitorWindow>(); }

}  // namespace vb::monitor
