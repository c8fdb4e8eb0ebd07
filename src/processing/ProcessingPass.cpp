#include "processing/ProcessingPass.h"

#include <exception>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame/CrossWindowControls.h"
#include "frame/HandOver.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "frame/SettingsFailure.h"
#include "import/RcaNote.h"
#include "platform/db/Error.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileControls.h"
#include "platform/ui/Timer.h"
#include "processing/Housekeeping.h"
#include "processing/ConvertAndQueue.h"
#include "processing/CurrentDictationName.h"
#include "processing/Demographics.h"
#include "processing/QueryPanel.h"

namespace vb::processing {

namespace {

const std::string kPendingFolder = frame::folders::PendingProcessingFolder;

// The Activity Monitor's busy box, written only while that window exists.
void writePleaseWait(frame::Program& p, const std::string& text) {
    if (ui::TextBox* box = frame::fromMonitor::txtPleaseWait(p)) box->setText(text);
}

std::string progressText(const frame::Program& p) {
    return "Processing " + p.state.CurrentFileName + " ... Please Wait!";
}

// The pass's view of the folder: names it has handled are left out, so a fresh listing after a
// queried file can never bring a file back that stays pending.
class PendingListing {
public:
    explicit PendingListing(frame::Program& p) : program_(p) { relist(); }
    void relist() {
        names_ = program_.files.listFiles(kPendingFolder, "*.*").value_or(std::vector<std::string>{});
        next_ = 0;
    }
    std::optional<std::string> next() {
        while (next_ < names_.size()) {
            const std::string& name = names_[next_++];
            if (!handled_.contains(name)) return name;
        }
        return std::nullopt;
    }
    void handled(const std::string& name) { handled_.insert(name); }
    int size() const { return static_cast<int>(names_.size()); }

private:
    frame::Program& program_;
    std::vector<std::string> names_;
    std::size_t next_ = 0;
    std::set<std::string> handled_;
};

void showProgress(frame::Program& p, int listedFiles) {
    frame::SetProgramStatus(p, frame::status::Processing);
    frame::mainWindow(p).lblProgress.setCaption(progressText(p));
    // The hidden list is refreshed only by the import and the settings load; while it shows
    // nothing, the pass's own listing gives the bar its range.
    const int listed = frame::mainWindow(p).FileListPendingProcessing.listCount();
    ui::ProgressBar& bar = frame::mainWindow(p).progressBarImportingJobs;
    bar.setRange(0, listed > 0 ? listed : listedFiles);
    bar.setValue(0);
}

void countFile(frame::Program& p, frame::ProcessingState& ps) {
    ++ps.ProcessedCount;
    ui::ProgressBar& bar = frame::mainWindow(p).progressBarImportingJobs;
    if (ps.ProcessedCount >= bar.min() && ps.ProcessedCount <= bar.max()) bar.setValue(ps.ProcessedCount);
    frame::SetProgramStatus(p, frame::status::Processing);
    frame::mainWindow(p).lblProgress.setCaption(progressText(p));
    writePleaseWait(p, "Processing " + std::to_string(ps.ProcessedCount));
}

// While backups are kept, a small first file goes to ZeroLengthErrorFiles unprocessed. True
// when it was set aside; a copy or delete that fails leaves it to be processed like any other.
bool setAsideSmallFirstFile(frame::Program& p, frame::ProcessingState& ps, const std::string& name) {
    const std::string pending = kPendingFolder + "\\" + name;
    ps.FileLength = static_cast<double>(p.files.fileLength(pending).value_or(0));
    const std::string& backup = p.state.BackupPath;
    if (ps.FileLength >= kSmallFileBytes || backup.empty()) return false;
    if (!SetAsidePendingDictation(p, name, backup + frame::folders::ZeroLengthErrorFiles) ||
        !p.files.deleteFile(pending))
        return false;
    import::RemoveRcaNote(p, name);
    return true;
}

// Files left for a reason only other settings mend.
bool rememberedAsSkipped(frame::Program& p, frame::ProcessingState& ps, const std::string& name) {
    const auto known = ps.KnownSkips.find(name);
    if (known == ps.KnownSkips.end()) return false;
    if (p.files.fileStamp(kPendingFolder + "\\" + name) == known->second) return true;
    ps.KnownSkips.erase(known);  // changed, or gone: looked at afresh
    return false;
}

void rememberSkipped(frame::Program& p, frame::ProcessingState& ps, const std::string& name) {
    if (const auto stamp = p.files.fileStamp(kPendingFolder + "\\" + name)) ps.KnownSkips[name] = *stamp;
}

// The next file of the listing that is not remembered as skipped.
std::optional<std::string> nextFile(frame::Program& p, frame::ProcessingState& ps, PendingListing& listing) {
    for (std::optional<std::string> name = listing.next(); name; name = listing.next()) {
        if (!rememberedAsSkipped(p, ps, *name)) return name;
        listing.handled(*name);
    }
    return std::nullopt;
}

enum class FileOutcome {
    Done,         // queued, set aside, or left for a later pass: counted, with its pause
    QueryAuthor,  // its author's QueryStatus is "Y": not counted, the folder listed afresh after it
    Skipped,      // left for a reason only other settings mend: remembered, no count, no pause
    Unreadable,   // the settings database failed: left where it is, and the pass ends
};

// One file, from its demographic set to the queue. A file that stays pending for a passing
// reason counts like any other, so the limit bounds every pass; a failure the steps have no
// handling for leaves the file pending for a later pass.
FileOutcome processOneFile(frame::Program& p, audio::DssConverter& converter, PendingListing& listing,
                           const std::string& name, int listedFiles, std::string& failure) {
    frame::ProcessingState& ps = p.state.Processing;
    const DemographicSet& set = p.state.Processing.Demographic;
    bool queryAuthor = false;
    try {
        const SetLoad load = LoadDemographicSet(p, name);
        if (load == SetLoad::NoAuthor) {
            rememberSkipped(p, ps, name);
            return FileOutcome::Skipped;
        }
        if (load != SetLoad::Loaded) return FileOutcome::Done;
        listing.handled(set.CurrentPendingFile);
        queryAuthor = set.QueryStatus == "Y";
        const bool panel = DemographicsQueryWanted(p);
        if (panel) QueryDemographics(p);
        ApplyDataDrivenRouting(p);
        NamingFault fault = NamingFault::None;
        const std::optional<DictationNaming> naming = NameCurrentDictation(p, &fault);
        // Settings only: what the user chose on the panel is tried again when it comes up anew.
        if (!panel && (fault == NamingFault::Unusable || CannotTakeItsFormat(p))) {
            rememberSkipped(p, ps, set.CurrentPendingFile);
            return FileOutcome::Skipped;
        }
        if (!panel) showProgress(p, listedFiles);
        if (naming) ConvertAndQueueCurrentDictation(p, *naming, converter);
    } catch (const db::Error& e) {
        // Its author, its folder's fields or its routing could not be read: never taken for an
        // unknown author nor sent by the author's defaults.
        failure = e.what();
        return FileOutcome::Unreadable;
    } catch (const std::exception&) {
        // The file stays pending, as said above: a later pass takes it again.
    }
    return queryAuthor ? FileOutcome::QueryAuthor : FileOutcome::Done;
}

void endPass(frame::Program& p, frame::ProcessingState& ps) {
    frame::ProgramState& s = p.state;
    s.ImportedAwaitingProcessing = false;
    s.Processing.SendAll = false;
    frame::mainWindow(p).frameQuery.setVisible(false);
    frame::SetProgramStatus(p, frame::status::Idle);
    frame::mainWindow(p).lblProgress.setCaption(frame::status::Idle);
    ui::ProgressBar& bar = frame::mainWindow(p).progressBarImportingJobs;
    bar.setRange(0, 1);
    bar.setValue(0);
    frame::mainWindow(p).frameMessage.setVisible(true);
    frame::ResumePolling(p);
    if (ps.RestoreMinimized == 1) {
        frame::mainWindow(p).setWindowState(ui::WindowState::Minimized);
        ps.RestoreMinimized = 0;
    }
}

}  // namespace

void ProcessPendingDictations(frame::Program& program, audio::DssConverter& converter) {
    frame::ProcessingState& ps = program.state.Processing;
    if (ps.PassRunning) return;
    frame::PassRunningGuard running(ps.PassRunning);
    frame::ProgramState& s = program.state;

    ps.ProcessedCount = 0;
    PendingListing listing(program);
    std::optional<std::string> name = nextFile(program, ps, listing);
    auto nothingToDo = [&] {
        s.Processing.SendAll = false;
        s.ImportedAwaitingProcessing = false;
        frame::ResumePolling(program);
    };
    if (!name) return nothingToDo();
    if (setAsideSmallFirstFile(program, ps, *name)) return;

    bool worked = false;
    while (name) {
        listing.handled(*name);
        const int listedFiles = listing.size();
        std::string failure;
        const FileOutcome outcome = processOneFile(program, converter, listing, *name, listedFiles, failure);
        if (outcome == FileOutcome::Unreadable) {
            // Said once, and the pass ends: every file after it would meet the same file. They
            // all wait where they are for a later pass, which says it no more while it stands.
            endPass(program, ps);
            frame::ReportPassSettingsFailure(program, frame::PassStep::Processing, failure);
            return;
        }
        frame::PassSettingsStepWent(program, frame::PassStep::Processing);
        if (outcome != FileOutcome::Skipped) {
            worked = true;
            if (outcome == FileOutcome::Done) countFile(program, ps);
            s.WaitStart = static_cast<double>(program.app.now());
            program.app.pause(1000);
            if (ps.ProcessedCount == kPassFileLimit) {
                s.ImportedAwaitingProcessing = false;
                return;
            }
            if (outcome == FileOutcome::QueryAuthor) listing.relist();
        }
        name = nextFile(program, ps, listing);
    }
    // Files passed over for their settings alone leave the display as it was.
    if (!worked) return nothingToDo();
    endPass(program, ps);
}

void ForgetSkippedDictations(frame::Program& program) { program.state.Processing.KnownSkips.clear(); }

}  // namespace vb::processing
