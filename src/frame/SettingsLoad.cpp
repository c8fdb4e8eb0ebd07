#include "frame/SettingsLoad.h"

#include <array>
#include <exception>
#include <functional>

#include "frame/CrossWindowControls.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "frame/SettingsFailure.h"
#include "platform/db/Error.h"
#include "platform/fs/Attributes.h"

namespace vb::frame {

namespace {

// The last steps each stand on their own: one that fails must not keep the others from running
// at every start.
void runStepAlone(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
        // The step's failure stays its own: the next settings load runs it again.
    }
}

void createEach(fs::FileSystem& files, std::initializer_list<std::string> paths) {
    for (const auto& path : paths) files.createFolder(path);
}

void createWorkingFolders(fs::FileSystem& files) {
    createEach(files, {folders::PendingProcessingFolder, folders::PendingTransportFolder, folders::OldDatabaseFolder,
                       folders::ReportsFolder, folders::SanyoBufferFolder, folders::PendingFtpTransportFolder});
    for (int n = 1; n <= 5; ++n) files.createFolder(folders::FtpSlotFolder(n));
}

void createBackupFolders(fs::FileSystem& files, const std::string& backupPath) {
    const std::string root = backupPath.empty() ? std::string(folders::DefaultBackupFolder) : backupPath;
    createEach(files, {root, root + folders::OriginalFiles, root + folders::DssConversionErrorFiles,
                       root + folders::ZeroLengthErrorFiles});
}

// The Toolbox's drive-letter box, as shown; empty while the Toolbox has no such window.
std::string recorderLetterBox(Program& program) {
    ui::TextBox* box = fromToolbox::txtDigitalRoamlinePath(program);
    return box ? box->text() : std::string();
}

void loadSettings(Program& program, MainWindow& w) {
    ProgramState& s = program.state;
    w.dataSettings.setRecordSource("GeneralSettings");
    w.dataSettings.refresh();
    // Read whole before any of it is taken: a row that fails leaves the settings held as they were.
    std::array<std::string, 5> importPaths;
    for (std::size_t i = 0; i < importPaths.size(); ++i)
        importPaths[i] = w.dataSettings.text(std::string("OptImportPath") + static_cast<char>('A' + i));
    const std::string deleteDays = w.dataSettings.text("DeleteDays");
    const std::string clearDelay = w.dataSettings.text("RecorderClearDelay");
    const std::string backupPath = w.dataSettings.text("BackupPath");

    s.RecorderPath = recorderLetterBox(program);
    s.Import.SanyoBufferFolder = folders::SanyoBufferFolder;
    s.SanyoAlarmFolder = s.RecorderPath + ":\\VoiceRec\\Alarm";
    s.SanyoBusinessFolder = s.RecorderPath + ":\\VoiceRec\\Author01\\Business";
    s.SanyoLectureFolder = s.RecorderPath + ":\\VoiceRec\\Author01\\Lecture";
    s.SanyoOthersFolder = s.RecorderPath + ":\\VoiceRec\\Author01\\Others";

    s.ImportPathA = importPaths[0];
    s.ImportPathB = importPaths[1];
    s.ImportPathC = importPaths[2];
    s.ImportPathD = importPaths[3];
    s.ImportPathE = importPaths[4];

    s.Import.ImportPathIndex = 1;
    s.PathWorktype.clear();
    s.PathPriority = "0";
    s.Import.PendingProcessingFolder = folders::PendingProcessingFolder;
    s.PendingTransportFolder = folders::PendingTransportFolder;

    s.Processing.DeleteDays = deleteDays;
    s.RecorderClearDelay = clearDelay;
    s.BackupPath = backupPath;
}

void resetPolling(Program& program) {
    ProgramState& s = program.state;
    s.Import.ImportInProgress = false;
    s.Import.AwaitingDisconnect = false;
    // Nothing waits for an unplug any more; a recorder still plugged in is found again at its
    // next slot run, which shows "Disconnect" anew.
    if (ProgramStatus(program) == status::Disconnect) SetProgramStatus(program, status::Idle);
    s.DriveTypeCheckPending = true;
    s.TransportTick = 0;
    s.Import.DisconnectBeepsLeft = 5;
    s.LedBlinkState = false;
    s.Processing.SendAll = false;
    s.ImportedAwaitingProcessing = false;
    s.Import.PollSlot = 1;
}

void processWaitingDictations(Program& program, MainWindow& w) {
    ProgramState& s = program.state;
    w.tmrImportFiles.setEnabled(false);
    s.SuppressQuery = true;
    runStepAlone([&] {
        w.FileListPendingProcessing.setPath(s.Import.PendingProcessingFolder);
        Operations::run(program.ops.ForgetSkippedDictations);
        Operations::run(program.ops.ProcessPendingDictations);
    });
    s.SuppressQuery = false;
}

void hideTransportFaults(Program& program, MainWindow& w) {
    program.state.RetryCountdown = 0;
    program.state.Transport.FolderTransportFault = false;
    program.state.Transport.FtpFailingSlots = 0;
    w.lblTransportFault.setVisible(false);
    // A program without the Activity Monitor has nothing more to hide.
    if (ui::Label* monitorFault = fromMonitor::lblTransportFault(program)) monitorFault->setVisible(false);
}

// Lifts the read-only mark a failed transport leaves; hidden and system files are not listed
// and keep theirs. A file whose mark cannot change is passed over.
void clearTransportMarks(Program& program) {
    ProgramState& s = program.state;
    auto names = program.files.listFiles(s.PendingTransportFolder, "*.*");
    if (!names) return;
    for (const auto& name : *names) {
        s.Transport.TransportFile = name;
        program.files.setAttributes(s.PendingTransportFolder + "\\" + name, fs::Attr::Normal);
    }
}

void fillFtpServerList(Program& program, MainWindow& w) {
    program.state.Transport.FtpSlot = 1;
    w.comboFtpServerNames.clear();
    w.dataFtpSettings.setRecordSource("FtpSettings");
    w.dataFtpSettings.refresh();
    w.dataFtpSettings.moveFirst();
    for (int slot = 1; slot <= 5 && !w.dataFtpSettings.eof(); ++slot) {
        w.comboFtpServerNames.addItem(w.dataFtpSettings.text("FtpServerName"));
        w.dataFtpSettings.moveNext();
    }
}

}  // namespace

void InitializeSettingsAndFolders(Program& program) {
    MainWindow& w = mainWindow(program);
    createWorkingFolders(program.files);
    // A settings row that cannot be read ends the load here, said in the settings database's
    // box; what the program holds stays as it was, and the caller goes on.
    try {
        loadSettings(program, w);
    } catch (const db::Error& e) {
        ReportSettingsFailure(program, e.what());
        return;
    } catch (const std::exception&) {
        return;
    }
    // A password written into a server row by hand, or kept clear by an older program, is
    // stored protected now, in every row; one protected already stays as it is.
    runStepAlone([&] { program.database.protectClearSecrets(); });
    createBackupFolders(program.files, program.state.BackupPath);
    resetPolling(program);

    // Nothing of ours is half-written while the settings load: what a temporary name holds now
    // was left by a crash.
    runStepAlone([&] { Operations::run(program.ops.RemoveCrashLeftovers); });
    runStepAlone([&] { Operations::run(program.ops.SweepFailedPendingDictations); });
    processWaitingDictations(program, w);
    runStepAlone([&] { hideTransportFaults(program, w); });
    runStepAlone([&] { clearTransportMarks(program); });
    runStepAlone([&] { fillFtpServerList(program, w); });
}

}  // namespace vb::frame
