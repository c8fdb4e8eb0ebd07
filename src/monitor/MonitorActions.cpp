/*
 * Carries out what the user asks of the Activity Monitor: previewing, deleting, queueing again,
 * running the pending passes and reporting. A click on a row stores its rebuilt file name in
 * SelectedStoredName, and the delete and queue actions work from that name and then clear it.
 * Actions that would disturb a running listing return at once. The two passes lock the window's
 * menus and views while they run. The report is written to a file first and then opened, and a
 * timer later collects the exit of an opener started for it.
 */
#include "monitor/MonitorActions.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "frame/CrossWindowControls.h"
#include "frame/MainWindow.h"
#include "monitor/ActivityReport.h"
#include "monitor/MonitorViews.h"
#include "platform/audio/Wav.h"
#include "platform/system/ProgramStart.h"
#include "platform/text/BasicText.h"
#include "platform/ui/RegionalForms.h"

namespace vb::monitor {

namespace {

// The answer is also stored in the program's state, as ask() does, so MsgBoxAnswer holds the reply
// to the latest box shown through either.
int tell(ActivityMonitorWindow& w, const char* text, ui::Icon icon, const char* title) {
    int answer = w.app().dialogs().msgBox(text, ui::Buttons::OK, icon, title);
    w.program().state.MsgBoxAnswer = answer;
    return answer;
}

bool ask(ActivityMonitorWindow& w, const char* text, const char* title) {
    int answer = w.app().dialogs().msgBox(text, ui::Buttons::YesNo, ui::Icon::Question, title);
    w.program().state.MsgBoxAnswer = answer;
    return answer == ui::Answer::Yes;
}

audio::WavPlayer& player(ActivityMonitorWindow& w) { return w.app().wavPlayer(); }

// The passes call this in pairs, off before and on after. An early return added between the two
// calls would leave the menus and view options dead.
void setViewsEnabled(ActivityMonitorWindow& w, bool on) {
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&w.mnuClose, &w.mnuReport, &w.optionViewBackup,
                                             &w.optionViewPendingProcessing, &w.optionViewPendingTransport})
        c->setEnabled(on);
}

// Deletes one file whatever its read-only, hidden or system mark; a failure leaves it.
void deleteBackupFile(frame::Program& program, const std::string& path) {
    // The attributes are reset first, because a read-only mark can make the deletion fail.
    program.files.setAttributes(path, fs::Attr::Normal);
    program.files.deleteFile(path);
}

}  // namespace

void ClickListedDictation(ActivityMonitorWindow& w, int index) {
    // The folder of a running listing stays as it is listed.
    if (w.listingRunning()) return;
    // The index counts from 0 while SelectedItemIndex counts from 1, so 0 there can stand for no
    // row.
    if (index < 0 || index >= w.listView.itemCount()) return;
    w.SelectedItemIndex = index + 1;
    std::string fileName = w.listView.cellText(index, column::FileName - 1);
    // The comparison minds case: a name ending in "WAV" does not show the preview frame.
    std::string ending = text::Right(fileName, 3);
    w.framePlaySnipet.setVisible(ending == "wav" || ending == "gN4");
    // Rebuilds the name the file has on disk: the encoded Send To text, "=", then the hidden File
    // Name cell. It is set before the preview is tried, so the row stays selected even when
    // nothing can be played.
    w.SelectedStoredName = EncodedSendTo(w.listView.cellText(index, column::SendTo - 1)) + "=" + fileName;

    // The preview plays the backed-up copy, in either view.
    player(w).close();
    std::string folder = w.backupFolder();
    if (folder.empty()) return;
    auto host = w.program().files.hostPath(folder + "\\" + w.SelectedStoredName);
    if (!host) return;
    auto facts = audio::readWavFacts(*host);
    if (!facts) return;
    // The shorter time wins. With the slider at 5, a recording of 12000 ms plays for 5000 ms and
    // one of 3200 ms plays to its end.
    std::int64_t limit = static_cast<std::int64_t>(w.sliderPlaySnipet.value()) * 1000;
    player(w).play(*host, std::min<std::int64_t>(static_cast<std::int64_t>(facts->lengthMs()), limit));
}

void StopPreview(ActivityMonitorWindow& w) {
    player(w).stop();
    w.focusSink();
}

// Once past the listing test, each way out leaves no dictation selected, also when the user
// answers No. The next deletion therefore needs a new click.
void DeleteSelectedBackup(ActivityMonitorWindow& w) {
    if (w.listingRunning()) return;
    if (w.SelectedStoredName.empty()) {
        tell(w, texts::SelectToDelete, ui::Icon::Information, texts::DeleteTitle);
        w.focusSink();
        return;
    }
    std::string folder = w.backupFolder();
    if (folder.empty()) {
        tell(w, texts::NoBackupFolder, ui::Icon::Information, texts::DeleteTitle);
        w.SelectedStoredName.clear();
        w.focusSink();
        return;
    }
    // The preview may still hold the very file that is about to go, so it is stopped and closed
    // before the question.
    player(w).stop();
    player(w).close();
    if (ask(w, texts::ConfirmDeleteOne, texts::DeleteTitle)) {
        w.app().setMousePointer(ui::MousePointer::Hourglass);
        deleteBackupFile(w.program(), folder + "\\" + w.SelectedStoredName);
        // Listed again from the folder instead of removing the row, so a file that could not be
        // deleted shows up again.
        ListDictationFolder(w, View::Backup);
        w.app().setMousePointer(ui::MousePointer::Arrow);
    }
    w.SelectedStoredName.clear();
    w.focusSink();
}

void DeleteAllBackups(ActivityMonitorWindow& w) {
    if (w.listingRunning()) return;
    if (w.backupFolder().empty()) {
        tell(w, texts::NoBackupFolder, ui::Icon::Information, texts::DeleteTitle);
        w.focusSink();
        return;
    }
    player(w).stop();
    player(w).close();
    // Two questions must both be answered Yes; a No to the first skips the second. After a No the
    // selection is kept.
    if (!ask(w, texts::ConfirmDeleteAll, texts::DeleteTitle) ||
        !ask(w, texts::ConfirmDeleteAllAgain, texts::DeleteTitle)) {
        w.focusSink();
        return;
    }
    w.app().setMousePointer(ui::MousePointer::Hourglass);
    // Ordinary files directly in the folder: its subfolders and hidden or system files stay.
    auto names = w.program().files.listFiles(w.backupFolder(), "*.*");
    // A folder that cannot be listed is treated like an empty one: the pointer is restored and the
    // list is left as it was.
    if (!names || names->empty()) {
        w.app().setMousePointer(ui::MousePointer::Arrow);
        w.focusSink();
        return;
    }
    for (const auto& name : *names) deleteBackupFile(w.program(), w.backupFolder() + "\\" + name);
    ListDictationFolder(w, View::Backup);
    w.app().setMousePointer(ui::MousePointer::Arrow);
    w.SelectedStoredName.clear();
    w.focusSink();
}

void QueueSelectedForTransport(ActivityMonitorWindow& w) {
    if (w.listingRunning()) return;
    frame::Program& program = w.program();
    player(w).stop();
    // The common way out once the listing test is passed: whether the queueing succeeds, fails or
    // is declined, the selection is dropped and the focus moved.
    auto finish = [&w] {
        w.SelectedStoredName.clear();
        w.focusSink();
    };
    if (w.SelectedStoredName.empty()) {
        tell(w, texts::SelectToQueue, ui::Icon::Exclamation, texts::ActivityTitle);
        return finish();
    }
    if (!ask(w, texts::ConfirmQueue, texts::ActivityTitle)) return finish();

    // The source is the copy the list shows, in the folder the listing read.
    std::string source = w.ListedFolder + w.SelectedStoredName;
    // Yields the stored name with the current time in it, or nothing when the name cannot be
    // restamped, which ends in the failure message below.
    auto fresh = RestampStoredName(w.SelectedStoredName, w.app().localTime());
    // A queued dictation is never replaced.
    if (w.ListedFolder.empty() || !fresh || !program.files.fileExists(source) ||
        !program.files.copyFile(source, std::string(PendingTransportPath) + "\\" + *fresh, false)) {
        tell(w, texts::QueueFailed, ui::Icon::Exclamation, texts::ActivityTitle);
        return finish();
    }
    // The restamped copy goes to the backup folder too, this time replacing a file of that name.
    // If this fails, the copy already placed in the transport folder stays queued and the row
    // stays listed; only the message tells of the missing backup.
    const std::string& backup = program.state.BackupPath;
    if (!backup.empty() && !program.files.copyFile(source, backup + "\\" + *fresh, true)) {
        tell(w, texts::QueueBackupFailed, ui::Icon::Exclamation, texts::ActivityTitle);
        return finish();
    }
    // Back to the list's count from 0. With no row recorded this gives -1, and neither the list
    // nor ListedCount is touched, which keeps the two in step.
    int row = w.SelectedItemIndex - 1;
    if (row >= 0 && row < w.listView.itemCount()) {
        w.listView.removeItem(row);
        --w.ListedCount;
    }
    if (w.ListedCount > 0) {
        w.frameView.setCaption("Backup");
    } else {
        // Nothing is left to queue, so the button goes and the caption shows an empty listing with
        // zero length.
        w.cmdMoveBackedUpDocumentToPendingTransport.setVisible(false);
        w.frameView.setCaption(ListingCaption(View::Backup, w.ListedCount, "00:00:00"));
    }
    finish();
}

void ProcessAllNow(ActivityMonitorWindow& w) {
    if (w.listingRunning()) return;
    frame::Program& program = w.program();
    frame::MainWindow& main = frame::mainWindow(program);
    setViewsEnabled(w, false);
    w.cmdProcessAllNow.setVisible(false);
    w.txtPleaseWait.setText("Processing, please wait...");
    w.txtPleaseWait.setVisible(true);
    // The import timer is off during the pass and is switched off once more after it, so it is off
    // on return whatever the pass did to it.
    main.tmrImportFiles.setEnabled(false);
    // Set for this pass alone and cleared right after it; the pass runs between the two lines.
    program.state.SuppressQuery = true;
    frame::Operations::run(program.ops.ProcessPendingDictations);
    program.state.SuppressQuery = false;
    main.tmrImportFiles.setEnabled(false);
    w.txtPleaseWait.setVisible(false);
    setViewsEnabled(w, true);
    // Setting the path and refreshing reads the folder anew, so the count shows what the pass left
    // behind and decides whether the button returns.
    w.fileListView.setPath(frame::folders::PendingProcessingFolder);
    w.fileListView.refresh();
    int count = w.fileListView.listCount();
    w.frameView.setCaption("Pending Processing:     " + std::to_string(count));
    w.cmdProcessAllNow.setVisible(count > 0);
    w.focusSink();
}

void TransportAllNow(ActivityMonitorWindow& w) {
    if (w.listingRunning()) return;
    frame::Program& program = w.program();
    frame::MainWindow& main = frame::mainWindow(program);
    setViewsEnabled(w, false);
    w.lblTransportFault.setVisible(false);
    w.cmdTransportAllNow.setVisible(false);
    w.txtPleaseWait.setText("Transporting, please wait...");
    w.txtPleaseWait.setVisible(true);
    player(w).close();
    // The list takes no clicks during the pass, so no new selection or preview can start on files
    // that are being transported.
    w.listView.setEnabled(false);
    // Files an earlier pass marked as failed are tried again now.
    program.state.RetryCountdown = 0;
    frame::Operations::run(program.ops.TransportPendingDictations);
    main.tmrImportFiles.setEnabled(false);
    w.txtPleaseWait.setVisible(false);
    w.listView.setEnabled(true);
    setViewsEnabled(w, true);
    w.fileListView.setPath(frame::folders::PendingTransportFolder);
    w.fileListView.refresh();
    w.frameView.setCaption("Pending Transport:     " + std::to_string(w.fileListView.listCount()));
    player(w).stop();
    player(w).close();
    // The old selection may name a file that has just been sent, so it is dropped before the
    // folder is listed again.
    w.SelectedStoredName.clear();
    w.framePlaySnipet.setVisible(false);
    w.cmdProcessAllNow.setVisible(false);
    w.mnuReport.setEnabled(true);
    ListDictationFolder(w, View::PendingTransport);
    // Must follow the listing, as ListedCount is read for the new state of the folder.
    w.cmdTransportAllNow.setVisible(w.ListedCount > 0);
    w.focusSink();
}

bool WriteActivityReport(ActivityMonitorWindow& w) {
    frame::Program& program = w.program();
    ReportInput in;
    in.backupView = w.optionViewBackup.value();
    in.versionText = program.state.VersionText;
    const ui::RegionalTexts now = ui::RegionalDateTime(w.app().localTime(), w.app().backend().regionalLocale());
    in.dateText = now.date;
    in.timeText = now.time;
    in.listedCount = w.ListedCount;
    in.listedLengthText = w.ListedLengthText;
    for (int i = 0; i < w.listView.itemCount(); ++i) {
        ReportRow row;
        // Column numbers run from 1 and the list's cells from 0. All the columns are copied,
        // hidden ones included, because the report finds its cells by number.
        for (int c = 1; c <= column::SortKey; ++c) row.cells.push_back(w.listView.cellText(i, c - 1));
        in.rows.push_back(std::move(row));
    }
    return program.files.writeWholeFile(ReportFile, ActivityReportText(in));
}

// Turns the Toolbox setting into a program to start; an empty program means none can be used. The
// folder part and letter case are ignored for write.exe, so " C:\Windows\WRITE.EXE " gives
// xdg-open, marked as an opener. Other settings must name a program of the host or an existing
// file in the program's own file system.
WordProcessor WordProcessorProgram(frame::Program& program, const std::string& setting) {
    std::string named = text::Trim(setting);
    auto cut = named.find_last_of("\\/");
    std::string base = cut == std::string::npos ? named : named.substr(cut + 1);
    if (text::LCase(base) == "write.exe") return {"xdg-open", true};
    // A logical path never starts with "/": such a setting names a program of the host.
    if (!named.empty() && named[0] == '/') return {sys::isHostProgram(named) ? named : std::string()};
    if (named.empty() || !program.files.fileExists(named)) return {};
    auto host = program.files.hostPath(named);
    return {host ? host->string() : std::string()};
}

namespace {
void tellWordProcessorFailed(ActivityMonitorWindow& w) {
    // Gives the path as the host knows it, so the user can open the report by hand; the logical
    // path serves when there is none.
    auto report = w.program().files.hostPath(ReportFile);
    const std::string text = std::string(texts::WordProcessorFailed) + "\n\nThe report was written to " +
                             (report ? report->string() : std::string(ReportFile)) + ".";
    tell(w, text.c_str(), ui::Icon::Critical, texts::ReportTitle);
}
}  // namespace

void ReportMenu(ActivityMonitorWindow& w) {
    if (w.listingRunning()) return;
    if (w.listView.itemCount() == 0) {
        tell(w, texts::NothingToReport, ui::Icon::Information, texts::ReportTitle);
        return;
    }
    frame::Program& program = w.program();
    // The report is written before a word processor is looked for, so it exists even when none can
    // be started and the message can say where it is.
    if (!WriteActivityReport(w)) {
        tell(w, texts::ReportNotWritten, ui::Icon::Critical, texts::ReportTitle);
        return;
    }
    // No Toolbox in this program: no word processor is set, which is told as such below.
    std::string setting;
    if (ui::TextBox* box = frame::fromToolbox::txtWordProcessorPath(program)) setting = box->text();
    const WordProcessor wordProcessor = WordProcessorProgram(program, setting);
    auto report = program.files.hostPath(ReportFile);
    sys::ProgramStarter& starter = w.app().programStarter();
    if (wordProcessor.program.empty() || !report) {
        tellWordProcessorFailed(w);
    } else if (!wordProcessor.opener) {
        // A program started directly is checked only for starting. An opener is also watched for
        // its exit status, since it can start well and still fail to open the report.
        if (!starter.start(wordProcessor.program, {report->string()})) tellWordProcessorFailed(w);
    } else if (auto started = starter.startOpener(wordProcessor.program, {report->string()})) {
        // Its exit is looked for while the window goes on.
        w.RunningOpeners.push_back(*started);
        w.tmrReportOpener.setEnabled(true);
    } else {
        tellWordProcessorFailed(w);
    }
}

void ReportOpenerTick(ActivityMonitorWindow& w) {
    sys::ProgramStarter& starter = w.app().programStarter();
    int failed = 0;
    // No status yet means the opener is still running and stays in the list. With three openers
    // giving none, 0 and 3, the first is kept, the other two are removed and one failure is
    // counted.
    std::erase_if(w.RunningOpeners, [&](int started) {
        const std::optional<int> status = starter.exitStatus(started);
        if (status && *status != 0) ++failed;
        return status.has_value();
    });
    // With nothing left to watch the timer rests until ReportMenu starts another opener.
    if (w.RunningOpeners.empty()) w.tmrReportOpener.setEnabled(false);
    // Told after the bookkeeping: the timer goes on behind the box.
    for (; failed > 0; --failed) tellWordProcessorFailed(w);
}

}  // namespace vb::monitor
