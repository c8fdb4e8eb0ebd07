/*
 * Shows stored dictations in one of three views and fills the detail list behind them. The backup
 * and pending-transport views go through ListDictationFolder, which parses the names one by one
 * into w.Parsed, finds a length, adds a row and keeps count and total in the window's Listed
 * fields. The pending-processing view shows plain file names and their number instead. A long
 * listing stops now and then to let window events run, and BreatherTick or HaltListing lets it go
 * on through flags kept in the window. Buttons that depend on w.ListedCount are set after the
 * listing, since only then does it hold the new count.
 */
#include "monitor/MonitorViews.h"

#include <cmath>

#include "frame/HandOver.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "platform/audio/Wav.h"
#include "platform/text/BasicText.h"

namespace vb::monitor {

namespace {

// Rows added between two breathers. The count starts again at 0 in each breather, so a folder of
// 25 names pauses after rows 10 and 20.
constexpr int BreatherEvery = 10;
// How often a listing held in its breather looks whether the breather is over.
constexpr ui::Millis BreatherPoll = 25;

const char* viewName(View view) { return view == View::Backup ? "Backup" : "Pending Transport"; }

void showDetailList(ActivityMonitorWindow& w) {
    w.fileListView.setVisible(false);
    w.listView.setVisible(true);
    w.listView.setToolTip("Click to select a document");
}

// The length the header of a WAV file gives; 0 for anything else or a file gone meanwhile.
double wavLengthMs(frame::Program& program, const std::string& path) {
    auto host = program.files.hostPath(path);
    if (!host) return 0;
    auto facts = audio::readWavFacts(*host);
    return facts ? static_cast<double>(facts->lengthMs()) : 0;
}

// A DSS dictation counts 173 bytes for each 100 milliseconds.
std::optional<double> dssEstimateMs(frame::Program& program, const std::string& name, const std::string& path) {
    // Nothing means "not a DSS name" and sends the caller to the WAV header. A result of 0 is an
    // answer in itself and stops that read. The ending is compared in exact case.
    std::string ending = text::Right(name, 3);
    if (ending != "dss" && ending != "kT7") return std::nullopt;
    auto size = program.files.fileLength(path).value_or(0);
    // 17300 bytes give 10000 ms, and 1000 bytes give 578.03, cut to 578. A file whose size cannot
    // be had counts as 0 bytes and so gives 0.
    return size > 2 ? std::trunc(static_cast<double>(size) * 100 / 173) : 0.0;
}

void addRow(ActivityMonitorWindow& w) {
    // The row is built from w.Parsed and w.ListedLengthText, so both must already belong to this
    // dictation.
    const ParsedDictationName& p = w.Parsed;
    bool priority = p.Priority == "P";
    std::string mark = priority ? "Pri" : "";
    // The order of these texts is the column order, and sorting picks its column by position: a
    // text put in or moved here shifts the columns that follow.
    int row = w.listView.addItem(mark, {p.Author, p.Id, p.Dept, p.Work, p.Subject, p.ExcAsg, w.ListedLengthText, p.Date,
                                        p.Time, p.System, DecodedSendTo(p.SendTo), p.FileName, mark, p.SortKey});
    w.listView.setItemForeColor(row, priority ? ActivityMonitorWindow::PriorityRed : ui::colors::Black);
}

// Lets window events run until the breather timer's tick or Halt ends the breather.
void breathe(ActivityMonitorWindow& w) {
    // The count and the flag are set before the timer starts, so that its tick finds a breather to
    // end. The loop also gives up once the application has ended, when no tick may come any more.
    w.ListingBreatherCount = 0;
    w.ListingBreatherActive = true;
    w.tmrSpreadSpectrumBreather.setEnabled(true);
    while (w.ListingBreatherActive && !w.app().ended()) w.app().pause(BreatherPoll);
}

void endListing(ActivityMonitorWindow& w) {
    // The key starts with the year and pads the later parts to two digits, so descending text
    // order puts the newest stamp on top. The list counts columns from 0, hence the minus one.
    w.listView.setSortKey(column::SortKey - 1);
    w.listView.setSortOrder(ui::SortOrder::Descending);
    w.listView.setSorted(true);
    w.app().setMousePointer(ui::MousePointer::Default);
    w.frameListingDocuments.setVisible(false);
    w.frameViewOptions.setEnabled(true);
}

}  // namespace

std::string ListingCaption(View view, int count, const std::string& length) {
    return std::string(viewName(view)) + ":     " + std::to_string(count) + "     " + length;
}

void ListDictationFolder(ActivityMonitorWindow& w, View view) {
    frame::Program& program = w.program();
    bool backup = view == View::Backup;
    const std::string backupFolder = backup ? w.backupFolder() : std::string();
    w.ListedLengthText = "00:00:00";

    std::vector<std::string> names;
    // Stays empty when no backup folder is set; otherwise it ends in a backslash, so a name can be
    // appended directly.
    w.ListedFolder.clear();
    // With no backup folder set there is nothing to list (never the root of a drive).
    if (!backup || !backupFolder.empty()) {
        w.ListedFolder = (backup ? backupFolder : std::string(frame::folders::PendingTransportFolder)) + "\\";
        // A folder that cannot be listed leaves names empty and is shown like an empty one.
        if (auto listed = program.files.listFiles(w.ListedFolder, "*.*")) names = std::move(*listed);
    }
    // Reading the lengths lets go of a preview's file.
    w.app().wavPlayer().close();
    // This way out comes before the pointer, the progress frame and the view options are touched,
    // so there is nothing for endListing to put back.
    if (names.empty()) {
        w.ListedCount = 0;
        w.listView.clearItems();
        w.frameView.setCaption(ListingCaption(view, 0, "00:00:00"));
        if (backup) {
            w.cmdDeleteOneFile.setEnabled(false);
            w.cmdDeleteAllFile.setEnabled(false);
        }
        return;
    }

    // The breathers below let clicks through. Were the view options left enabled, another view
    // could start a second listing into the same list and counters while this one waits.
    w.frameViewOptions.setEnabled(false);
    w.ListingBreatherCount = 0;
    w.ListingBreatherActive = false;
    // Cleared here because a Halt from an earlier listing would otherwise end this one after its
    // first row.
    w.ListingHaltRequested = false;
    w.ListedCount = 0;
    w.ListedTotalLength = 0;
    // Filled unsorted and sorted once at the end.
    w.listView.setSorted(false);
    w.listView.clearItems();
    w.app().setMousePointer(ui::MousePointer::Hourglass);
    w.frameListingDocuments.setVisible(true);

    for (const std::string& name : names) {
        ++w.ListingBreatherCount;
        // One ahead of ListedCount, which goes up only once the row is in: the first file shows 1.
        w.txtListingDocumentsCount.setText(std::to_string(w.ListedCount + 1));
        ParseDictationFileName(name, w.Parsed);
        const std::string path = w.ListedFolder + name;
        // A DSS dictation's length is estimated from its size; only a WAV header is read.
        const auto estimate = dssEstimateMs(program, name, path);
        w.ListedFileLength = estimate ? *estimate : wavLengthMs(program, path);
        w.ListedLengthText = FormatDuration(w.ListedFileLength);
        addRow(w);
        ++w.ListedCount;
        w.ListedTotalLength += w.ListedFileLength;
        // The Halt flag is looked at right after the breather, so a Halt clicked during it stops
        // the listing before the next name is read. The rows already added stay.
        if (w.ListingBreatherCount >= BreatherEvery) breathe(w);
        if (w.ListingHaltRequested) break;
    }
    // Until here this field held the length of the latest row; from now on it holds the total.
    // After a Halt, total and count cover only the rows that were added.
    w.ListedLengthText = FormatDuration(w.ListedTotalLength);
    w.frameView.setCaption(ListingCaption(view, w.ListedCount, w.ListedLengthText));
    if (backup && !w.ListingHaltRequested) {
        w.cmdDeleteOneFile.setEnabled(true);
        w.cmdDeleteAllFile.setEnabled(true);
    }
    // Runs after a Halt too, otherwise the hourglass and the disabled view options would remain.
    endListing(w);
}

void HaltListing(ActivityMonitorWindow& w) {
    // Only asks for the end: the loop in ListDictationFolder acts on it. Ending the breather as
    // well spares the wait for the timer's tick.
    w.ListingHaltRequested = true;
    w.tmrSpreadSpectrumBreather.setEnabled(false);
    w.ListingBreatherActive = false;
}

void BreatherTick(ActivityMonitorWindow& w) {
    // The timer is switched off at its first tick, so one start gives one breather; breathe starts
    // it again for the next.
    w.tmrSpreadSpectrumBreather.setEnabled(false);
    w.ListingBreatherActive = false;
}

void ActivateMonitor(ActivityMonitorWindow& w) {
    w.SelectedStoredName.clear();
    w.lblTransportFault.setVisible(false);
    // The backup folder setting decides the opening view: with one set the backups are listed in
    // detail, without one the pending-transport folder is shown.
    if (!w.backupFolder().empty()) {
        w.frameView.setCaption("Backup");
        w.optionViewBackup.setValue(true);
        w.optionViewBackup.setEnabled(true);
        showDetailList(w);
        w.cmdProcessAllNow.setVisible(false);
        w.cmdTransportAllNow.setVisible(false);
        ListDictationFolder(w, View::Backup);
        w.cmdMoveBackedUpDocumentToPendingTransport.setVisible(w.ListedCount >= 1);
    } else {
        // Plain names shown; the detail list is filled behind them for the counts and the report.
        w.frameView.setCaption("PendingTransport");
        w.fileListView.setPath(frame::folders::PendingTransportFolder);
        w.optionViewPendingTransport.setValue(true);
        w.optionViewPendingTransport.setEnabled(true);
        w.cmdMoveBackedUpDocumentToPendingTransport.setVisible(false);
        w.fileListView.setVisible(true);
        w.listView.setVisible(false);
        ListDictationFolder(w, View::PendingTransport);
    }
    w.sliderPlaySnipet.setValue(static_cast<int>(text::ValInt(w.txtPlaySnipetDuration.text())));
    w.focusSink();
}

void ShowBackupView(ActivityMonitorWindow& w) {
    w.app().wavPlayer().stop();
    w.SelectedStoredName.clear();
    w.lblTransportFault.setVisible(false);
    w.frameView.setCaption("Backup");
    showDetailList(w);
    w.cmdProcessAllNow.setVisible(false);
    w.cmdTransportAllNow.setVisible(false);
    ListDictationFolder(w, View::Backup);
    w.cmdDeleteOneFile.setVisible(true);
    w.cmdDeleteAllFile.setVisible(true);
    // Read after the listing has set ListedCount; taken earlier it would be the count of the view
    // shown before.
    bool rows = w.ListedCount > 0;
    w.cmdMoveBackedUpDocumentToPendingTransport.setVisible(rows);
    w.cmdDeleteOneFile.setEnabled(rows);
    w.cmdDeleteAllFile.setEnabled(rows);
    w.mnuReport.setEnabled(true);
    w.focusSink();
}

void ShowPendingTransportView(ActivityMonitorWindow& w) {
    w.app().wavPlayer().stop();
    w.SelectedStoredName.clear();
    w.frameView.setCaption("Pending Transport");
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&w.cmdMoveBackedUpDocumentToPendingTransport, &w.cmdProcessAllNow,
                                             &w.framePlaySnipet, &w.cmdDeleteOneFile, &w.cmdDeleteAllFile})
        c->setVisible(false);
    // The detail list is made visible before it is filled, so the rows can be seen coming in
    // during the breathers.
    showDetailList(w);
    w.mnuReport.setEnabled(true);
    ListDictationFolder(w, View::PendingTransport);
    w.cmdTransportAllNow.setVisible(w.ListedCount > 0);
    w.focusSink();
}

void ShowPendingProcessingView(ActivityMonitorWindow& w) {
    w.app().wavPlayer().stop();
    w.SelectedStoredName.clear();
    w.lblTransportFault.setVisible(false);
    w.frameView.setCaption("Pending Processing");
    w.cmdMoveBackedUpDocumentToPendingTransport.setVisible(false);
    w.cmdTransportAllNow.setVisible(false);
    // The detail list is only hidden here and not refilled, so a report would be about the rows of
    // the view shown before.
    w.mnuReport.setEnabled(false);
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&w.cmdDeleteOneFile, &w.cmdDeleteAllFile, &w.listView, &w.framePlaySnipet})
        c->setVisible(false);
    w.fileListView.setPath(frame::folders::PendingProcessingFolder);
    w.fileListView.refresh();
    // Counted after the refresh, so that the caption and the button go by the folder as it is now.
    // ListedCount is not touched by this view.
    int count = w.fileListView.listCount();
    w.frameView.setCaption("Pending Processing:     " + std::to_string(count));
    if (count > 0) w.cmdProcessAllNow.setVisible(true);
    w.fileListView.setVisible(true);
    w.focusSink();
}

void SortByColumn(ActivityMonitorWindow& w, int column) {
    w.listView.setSortKey(column);
    // The direction flips at each call, even when the column is a different one. A completed
    // listing leaves it descending, so the first call after it sorts ascending.
    w.listView.setSortOrder(w.listView.sortOrder() == ui::SortOrder::Ascending ? ui::SortOrder::Descending
                                                                               : ui::SortOrder::Ascending);
    w.listView.setSorted(true);
}

// The stored preview length goes to the settings row as soon as the user sets it.
void StorePreviewLength(ActivityMonitorWindow& w) {
    // The text is set before the flush so that the flush finds the new length.
    w.txtPlaySnipetDuration.setText(std::to_string(w.sliderPlaySnipet.value()));
    w.dataGeneralSettings.flushEdits();
    w.focusSink();
}

void CloseMonitor(ActivityMonitorWindow& w) {
    // A listing in its breather is still inside ListDictationFolder and goes on using the window
    // afterwards, so Close does nothing until it has finished or been halted.
    if (w.listingRunning()) return;
    frame::Program& program = w.program();
    w.app().wavPlayer().stop();
    w.app().wavPlayer().close();
    w.hide();
    frame::MainWindow& main = frame::mainWindow(program);
    main.show();
    if (frame::ProgramStatus(program) == frame::status::Disconnect) main.tmrDisconnect.setEnabled(true);
    // Set before polling is handed back, so that polling resumes with this value in place.
    program.state.TransportTick = 70;
    frame::HandBackPolling(program);
}

}  // namespace vb::monitor
