#include "processing/ConvertAndQueue.h"

#include <optional>
#include <string>

#include "frame/CrossWindowControls.h"
#include "import/RcaNote.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/LogicalPath.h"
#include "platform/text/BasicText.h"
#include "processing/Housekeeping.h"
#include "platform/ui/Controls.h"

namespace vb::processing {

using namespace vb::text;

namespace {

std::string inFolder(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

std::string pendingPath(const std::string& name) { return inFolder(frame::folders::PendingProcessingFolder, name); }

// The backup root the failed conversion takes the untouched copy's folder from: the Toolbox's
// box, or the loaded setting while there is no Toolbox window.
std::string toolboxBackupRoot(frame::Program& program) {
    ui::TextBox* box = frame::fromToolbox::txtBackupPath(program);
    return box ? box->text() : program.state.BackupPath;
}

// The DSS file is deleted only once its error copy is complete; without a backup root, or when
// that copy fails, it stays pending.
QueueOutcome setAsideFailedConversion(frame::Program& program, const std::string& workFile) {
    fs::FileSystem& files = program.files;
    const std::string& backup = program.state.BackupPath;
    const std::string& name = program.state.Processing.Demographic.CurrentPendingFile;
    const std::string pending = pendingPath(name);
    if (files.fileExists(workFile)) files.deleteFile(workFile);
    if (backup.empty()) return QueueOutcome::StaysPending;
    const std::string errorFolder = backup + frame::folders::DssConversionErrorFiles;
    files.createFolders(errorFolder);
    if (!SetAsidePendingDictation(program, name, errorFolder)) return QueueOutcome::StaysPending;

    const std::string root = toolboxBackupRoot(program);
    if (!root.empty()) files.deleteFile(inFolder(root + frame::folders::OriginalFiles, name));
    if (files.deleteFile(pending)) import::RemoveRcaNote(program, name);
    return QueueOutcome::ConversionFailed;
}

// Only an input the decoder refuses is a failed conversion.
bool decoderRefused(int conversionResult) {
    switch (conversionResult) {
        case audio::kConversionNoRate:
        case audio::kConversionNotDss:
        case audio::kConversionUnsupportedMode:
        case audio::kConversionDecodeFailed:
        case audio::kConversionCutShort:
        case audio::kConversionSilent: return true;
        default: return false;
    }
}

bool isDss(const std::string& name) { return IEquals(Right(name, 4), ".dss"); }
bool isWav(const std::string& name) { return IEquals(Right(name, 3), "wav"); }

struct PreparedSource {
    std::string path;      // what goes into the queue
    std::string workFile;  // the converter's output, to delete afterwards; empty when none
};

// The file the queue gets for a converting format; empty when the dictation stays pending.
// Copies that would leave the bytes unchanged are taken straight from the pending file: the
// queue copy is the same file under the same name, without a second copy beside it.
std::optional<PreparedSource> prepareConverted(frame::Program& program, audio::DssConverter& converter,
                                               QueueOutcome& failure) {
    const DemographicSet& set = program.state.Processing.Demographic;
    const std::string& name = set.CurrentPendingFile;
    const std::string pending = pendingPath(name);

    if (program.state.Processing.SkipConversion) return PreparedSource{pending, {}};
    if (isDss(name)) {
        const std::string workFile = pendingPath(WorkFileName(name, set.ConversionStatus));
        // The converter never replaces; a work file there now is ours, from a try that failed.
        if (program.files.exists(workFile) && !program.files.deleteFile(workFile)) return std::nullopt;
        const auto hostSource = program.files.hostPath(pending);
        const auto hostTarget = program.files.hostPath(workFile);
        if (!hostSource || !hostTarget) return std::nullopt;
        frame::ProcessingState& ps = program.state.Processing;
        ps.ConversionResult = audio::convertForWavMode(converter, *hostSource, *hostTarget, set.WavConvMode);
        if (ps.ConversionResult == audio::kConversionOk) return PreparedSource{workFile, workFile};
        // A WAV that could not be written (disk full, folder unwritable) says nothing about the
        // dictation: it waits, with its backups, for a later pass.
        if (!decoderRefused(ps.ConversionResult)) return std::nullopt;
        failure = setAsideFailedConversion(program, workFile);
        return std::nullopt;
    }
    // A WAV dictation, its own work file or not, goes as it is.
    if (isWav(name)) return PreparedSource{pending, {}};
    // "wma" and "voc" cannot be converted.
    return std::nullopt;
}

}  // namespace

std::string WorkFileName(const std::string& pendingName, const std::string& conversionStatus) {
    return fs::temporaryName(Left(pendingName, 19) + "." + conversionStatus, fs::kCopySuffix);
}

bool IsConvertingFormat(const std::string& conversionStatus) {
    return conversionStatus == "gN4" || conversionStatus == "wav";
}

bool CannotTakeItsFormat(const frame::Program& program) {
    const DemographicSet& set = program.state.Processing.Demographic;
    return IsConvertingFormat(set.ConversionStatus) && !program.state.Processing.SkipConversion &&
           !isDss(set.CurrentPendingFile) && !isWav(set.CurrentPendingFile);
}

QueueOutcome ConvertAndQueueCurrentDictation(frame::Program& program, const DictationNaming& naming,
                                             audio::DssConverter& converter) {
    fs::FileSystem& files = program.files;
    const DemographicSet& set = program.state.Processing.Demographic;
    const std::string pending = pendingPath(set.CurrentPendingFile);
    const std::string queued = inFolder(frame::folders::PendingTransportFolder, naming.queueName);
    // Made again when it went away behind the program's back, as the settings load makes it.
    files.createFolders(frame::folders::PendingTransportFolder);
    // A queued file is never replaced; checked before any conversion is spent on it.
    if (files.exists(queued)) return QueueOutcome::StaysPending;

    PreparedSource source{pending, {}};
    if (IsConvertingFormat(set.ConversionStatus)) {
        QueueOutcome failure = QueueOutcome::StaysPending;
        std::optional<PreparedSource> prepared = prepareConverted(program, converter, failure);
        if (!prepared) return failure;
        source = *prepared;
    }

    // A converted file of our own is moved into the queue (a rename on the same disk, never
    // over a queued file); the pending dictation itself is copied, as it stays until queued.
    const bool converted = !source.workFile.empty();
    const bool inQueue =
        converted ? files.moveFile(source.workFile, queued) : files.copyFile(source.path, queued, false);
    if (inQueue && !program.state.BackupPath.empty()) {
        files.createFolders(program.state.BackupPath);
        files.copyFile(queued, inFolder(program.state.BackupPath, naming.queueName), true);
    }
    if (converted && !inQueue) files.deleteFile(source.workFile);
    if (!inQueue) return QueueOutcome::StaysPending;
    if (files.deleteFile(pending)) import::RemoveRcaNote(program, set.CurrentPendingFile);
    return QueueOutcome::Queued;
}

}  // namespace vb::processing
