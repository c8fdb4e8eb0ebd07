#include "transport/TransportPass.h"

#include <cmath>

#include "frame/CrossWindowControls.h"
#include "frame/HandOver.h"
#include "frame/ProgramStatus.h"
#include "platform/fs/Attributes.h"
#include "platform/text/BasicText.h"
#include "processing/QueueName.h"
#include "transport/TransportTexts.h"

namespace vb::transport {

namespace {

// Copies are written under a hidden name of our own, so a collector watching the destination
// never takes a half-written dictation.
std::string deliveryTempName(const std::string& target) { return fs::temporaryName(target, fs::kDeliverySuffix); }

}  // namespace

TransportPass::TransportPass(frame::Program& program, TransportHooks hooks)
    : program_(program), freeSpace_(hooks.freeSpace ? std::move(hooks.freeSpace) : DriveFreeSpace(program.files)) {}

frame::MainWindow& TransportPass::mainWindow() const { return frame::mainWindow(program_); }

void TransportPass::TransportPendingDictations() {
    bool& passRunning = program_.state.Processing.PassRunning;
    if (passRunning) return;
    frame::PassRunningGuard flag(passRunning);
    frame::ProgramState& s = program_.state;
    frame::MainWindow& w = mainWindow();

    // A folder that cannot be listed is treated as empty: every file in it stays queued.
    const auto names = program_.files.listFiles(s.PendingTransportFolder, "*.*");
    if (!names || names->empty() || frame::ProgramStatus(program_) != frame::status::Idle) {
        showTransportFault(false);
        frame::ResumePolling(program_);
        return;
    }
    if (s.RetryCountdown > 0) --s.RetryCountdown;

    // Setting the path lists the folder, as the refresh after it would.
    if (!w.FileListPendingTransport.setPath(s.PendingTransportFolder)) w.FileListPendingTransport.refresh();
    const int queuedCount = w.FileListPendingTransport.listCount();

    frame::SetProgramStatus(program_, frame::status::Transporting);
    w.lblProgress.setCaption(texts::Transporting + s.CurrentFileName + texts::PleaseWaitFirst);
    w.progressBarImportingJobs.setRange(0, queuedCount);
    w.progressBarImportingJobs.setValue(0);

    int TransportCount = 0;
    for (std::size_t i = 0; i < names->size(); ++i) {
        s.Transport.TransportFile = (*names)[i];
        handleName(s.Transport.TransportFile, i == 0);
        ++TransportCount;
        afterName(TransportCount);
        // The rest wait, unmarked, for a later pass; the caller's polling lifts the status.
        if (TransportCount >= NameLimit) return;
    }
    endOfPass();
}

TransportPass::Outcome TransportPass::handleName(const std::string& name, bool firstName) {
    frame::ProgramState& s = program_.state;
    fs::FileSystem& files = program_.files;
    // One delivery works on the same few files: their folders are resolved once.
    const fs::FileSystem::ResolutionScope resolveOnce(files);
    const std::string queued = s.PendingTransportFolder + "\\" + name;
    // Taken away during a pause (the Activity Monitor's delete): nothing left to deliver.
    if (!files.fileExists(queued)) return Outcome::Skipped;

    // A name without "=" names no destination: no queued dictation, it stays as it is.
    const auto delivery = processing::DecodeQueueName(name);
    if (!delivery) return Outcome::Skipped;
    const std::string& folder = delivery->destinationFolder;
    const std::string& TransportTarget = delivery->targetName;

    if (s.RetryCountdown == 0 || s.RetryCountdown == 10) {
        files.setAttributes(queued, fs::Attr::Normal);
    } else {
        const auto attributes = files.getAttributes(queued);
        if (!attributes || (*attributes & fs::Attr::ReadOnly)) return Outcome::Skipped;
    }

    // A name that points anywhere but one file in an absolute folder is refused before any
    // test writes there; it needs no room either.
    const bool valid = processing::validDestination(*delivery);
    if (valid && text::Left(folder, 1) != "\\") {
        const auto length = files.fileLength(queued);
        if (!length) return Outcome::Skipped;
        const double RequiredBytes = std::floor(1.1 * static_cast<double>(*length));
        const std::string TargetDrive = text::Left(folder, 1) + ":";
        if (!CheckDriveFreeSpace(freeSpace_, RequiredBytes, TargetDrive)) return Outcome::Skipped;
    }

    if (!valid) return markFailed(queued);
    if (!firstName && folder == s.Transport.InaccessiblePath) return markFailed(queued);
    TestDestinationPath(program_, folder);
    if (!s.Transport.InaccessiblePath.empty()) return markFailed(queued);

    fs::CopyOptions options;
    options.replace = true;
    options.tempName = deliveryTempName(TransportTarget);
    if (!files.copyFile(queued, folder + TransportTarget, options)) return markFailed(queued);
    if (!files.deleteFile(queued)) return markFailed(queued);
    return Outcome::Delivered;
}

TransportPass::Outcome TransportPass::markFailed(const std::string& queuedPath) {
    program_.files.setAttributes(queuedPath, fs::Attr::ReadOnly);
    program_.state.RetryCountdown = 10;
    return Outcome::Failed;
}

void TransportPass::afterName(int TransportCount) {
    frame::ProgramState& s = program_.state;
    frame::MainWindow& w = mainWindow();
    ui::ProgressBar& bar = w.progressBarImportingJobs;
    // A count past the maximum (files queued since the start) leaves the bar as it was.
    if (TransportCount >= bar.min() && TransportCount <= bar.max()) bar.setValue(TransportCount);
    w.lblProgress.setCaption(texts::Transporting + s.CurrentFileName + texts::PleaseWaitEach);
    if (auto* box = frame::fromMonitor::txtPleaseWait(program_))
        box->setText("Transporting " + std::to_string(TransportCount));
    if (w.windowState() != ui::WindowState::Minimized) {
        s.WaitStart = static_cast<double>(program_.app.now());
        program_.app.pause(1000);
    }
}

void TransportPass::endOfPass() {
    frame::MainWindow& w = mainWindow();
    frame::SetProgramStatus(program_, frame::status::Idle);
    w.lblProgress.setCaption(frame::status::Idle);
    w.progressBarImportingJobs.setRange(0, 1);
    w.progressBarImportingJobs.setValue(0);

    w.FileListPendingTransport.refresh();
    showTransportFault(w.FileListPendingTransport.listCount() > 0);
    frame::ResumePolling(program_);
    // The demographics panel restored the minimised window; it keeps its mark for its own pass.
    if (program_.state.Processing.RestoreMinimized == 1) w.setWindowState(ui::WindowState::Minimized);
}

void TransportPass::showTransportFault(bool show) {
    program_.state.Transport.FolderTransportFault = show;
    ShowTransportFault(program_);
}

void ShowTransportFault(frame::Program& program) {
    const frame::ProgramState& s = program.state;
    const bool show = s.Transport.FolderTransportFault || s.Transport.FtpFailingSlots != 0;
    frame::MainWindow& w = frame::mainWindow(program);
    ui::Label* labels[] = {&w.lblTransportFault, frame::fromMonitor::lblTransportFault(program)};
    for (ui::Label* label : labels) {
        if (!label) continue;
        if (show) {
            label->setCaption(texts::NetworkFault);
            label->setToolTip(texts::NetworkFaultTip);
        }
        label->setVisible(show);
    }
}

}  // namespace vb::transport
