#pragma once
// The program-wide state: one record that every subsystem reads and writes in place. What two
// subsystems share is a field of ProgramState; what one subsystem keeps for itself is in that
// subsystem's own record within it (Import, Processing, Transport, HandOver), which frame's
// start-up and settings load reset as they do the rest.
//
// Nothing here is saved; the settings persist only in the settings database and are loaded
// into this record by InitializeSettingsAndFolders at start-up and at every Toolbox close.
// Every value starts empty, zero or no. Counts are 32-bit: none of them caps or overflows.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frame/DemographicSet.h"
#include "platform/fs/FileSystem.h"

namespace vb::frame {

// The fixed folders below the installation folder, written out in full.
namespace folders {
inline constexpr const char* InstallationFolder = "C:\\Norvane\\Voxbridge";
inline constexpr const char* SettingsDatabase = "C:\\Norvane\\Voxbridge\\Norvane_Voxbridge.mdb";
inline constexpr const char* PendingProcessingFolder = "C:\\Norvane\\Voxbridge\\PendingProcessing";
inline constexpr const char* PendingTransportFolder = "C:\\Norvane\\Voxbridge\\PendingTransport";
inline constexpr const char* PendingFtpTransportFolder = "C:\\Norvane\\Voxbridge\\PendingFtpTransport";
inline constexpr const char* OldDatabaseFolder = "C:\\Norvane\\Voxbridge\\PlaceOldDatabaseHere";
inline constexpr const char* ReportsFolder = "C:\\Norvane\\Voxbridge\\Reports";
inline constexpr const char* SanyoBufferFolder = "C:\\Norvane\\Voxbridge\\SanyoBuffer";
inline constexpr const char* DefaultBackupFolder = "c:\\Norvane\\Voxbridge\\BackupDictations";
inline constexpr const char* FasciaFolder = "C:\\Norvane\\Voxbridge\\Fascia\\";
inline constexpr const char* ConverterFolder = "c:\\Norvane\\Voxbridge\\ConvWav";
inline constexpr const char* FirmwareUpgradeFolder = "C:\\Norvane\\Voxbridge\\FirmwareUpgrade";
inline constexpr const char* PathTestFile = "C:\\Norvane\\Voxbridge\\PathTest.txt";
// A file or folder below the installation folder, by its path there ("Reports\\x.txt").
inline std::string Installed(std::string_view below) {
    return std::string(InstallationFolder) + "\\" + std::string(below);
}
// The write test's file, as it is copied into a destination folder.
inline constexpr const char* PathTestName = "PathTest.txt";
// Below the backup root (BackupPath).
inline constexpr const char* OriginalFiles = "\\OriginalFiles";
inline constexpr const char* DssConversionErrorFiles = "\\DssConversionErrorFiles";
inline constexpr const char* ZeroLengthErrorFiles = "\\ZeroLengthErrorFiles";
// FTP staging folder n (1 to 5).
std::string FtpSlotFolder(int n);
// What a staging folder may hold that is no dictation: a copy's or a delivery's temporary, or the
// write test's file. Such a file never goes up to a server; one a crash left is deleted.
bool IsStagingLeftover(const std::string& name);
}  // namespace folders

// What ProgramStatus can read, and the colour of the shape behind it.
namespace status {
inline constexpr const char* Idle = "Idle";
inline constexpr const char* Importing = "Importing";
inline constexpr const char* Processing = "Processing";
inline constexpr const char* Transporting = "Transporting";
inline constexpr const char* PleaseWait = "Please Wait";
inline constexpr const char* Disconnect = "Disconnect";

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb LightGreen{192, 255, 192};
inline constexpr Rgb LightRed{255, 192, 192};
inline constexpr Rgb LightCyan{192, 255, 255};

// The shape colour that goes with a status text (light green for anything unknown).
Rgb ShapeColour(const std::string& status);
// "Importing", "Please Wait", "Processing" and "Transporting" lock the Toolbox, About and Exit.
bool IsBusy(const std::string& status);
}  // namespace status

// An entry of the demographics panel's author list.
struct QueryAuthorEntry {
    std::string lastName;
    std::string numericSorter;  // the row the entry stands for
};

// What the processing pass and the demographics panel keep between their steps: the pass's
// settings, count and guard, the demographic values of the dictation under way, the panel's
// wait flag, its author entries and the optional export paths of the last filled panel. The
// transport passes read the guard and the window's restore flag.
struct ProcessingState {
    // The pass's settings: the days a backup is kept, the start without conversion (the command
    // line "0"), and the demographics panel's "send all" for the rest of the pass.
    std::string DeleteDays;
    bool SkipConversion = false;
    bool SendAll = false;

    // The pass. PassRunning is shared by the processing and transport passes for the length of
    // one pass.
    bool PassRunning = false;
    int ProcessedCount = 0;
    double FileLength = 0;
    int ConversionResult = 0;
    // The demographic values of the dictation being processed, handed between the pass and the
    // demographics panel.
    DemographicSet Demographic;
    // The secretary the author row's routing names for the dictation under way, and per import
    // folder A to E (index 0 to 4) that of the latest dictation processed from it. (The worktype
    // and priority beside it are the program record's: each import resets them.)
    std::string PathExcAsg;
    std::string PathExcAsgCopy[5];
    // Pending files left for a reason only other settings mend (no author for the recorder ID,
    // an unusable name, an export folder that cannot be queued, a format that cannot be made
    // from them), each with its length and time then. Passes leave them alone while they are
    // unchanged; the next settings load forgets them all.
    std::map<std::string, fs::FileStamp> KnownSkips;

    // The panel.
    int RestoreMinimized = 0;
    bool QueryWaiting = false;
    int QueryAuthorCount = 0;
    int QueryAuthorIndex = -1;
    std::vector<QueryAuthorEntry> QueryAuthors;  // in the order of comboQueryAuthorName
    std::string OptionalExportPath[3];
    std::string OptionalExportPathName[3];
    std::string OptionalConversionStatus[3];
    std::string OptionalWavConvMode[3];
};

// Holds a "running" flag for the length of one pass or tick, whatever way it leaves.
class PassRunningGuard {
public:
    explicit PassRunningGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~PassRunningGuard() { flag_ = false; }
    PassRunningGuard(const PassRunningGuard&) = delete;
    PassRunningGuard& operator=(const PassRunningGuard&) = delete;

private:
    bool& flag_;
};

// The windows that take the screen over from the main window.
enum class TakingWindow { None, Toolbox, About, ActivityMonitor };

// The hand-over: the window holding the screen in the main window's place, and a Toolbox or
// Activity Monitor asked for inside a polling tick, shown when it returns if still "Idle".
struct HandOverState {
    TakingWindow Holder = TakingWindow::None;
    TakingWindow Waiting = TakingWindow::None;
    bool PollingTickUnderWay = false;
};

// What the polling loop and the recorder slots keep between their runs and hand from one step of
// an import to the next: the working folders they fill, the slot polled next and the drive
// scan's count, the run's flags, its counts, and the dictation on its way with its stamp.
struct ImportState {
    // The working folders an import fills.
    std::string PendingProcessingFolder;
    std::string SanyoBufferFolder;

    // The polling loop and the run under way.
    int PollSlot = 0;
    int DriveScanTick = 0;
    bool ImportInProgress = false;
    bool AwaitingDisconnect = false;
    bool ImportedThisPass = false;
    int DisconnectBeepsLeft = 0;
    int ImportPathIndex = 0;
    std::string CurrentImportPath;
    int ImportFolderFileTotal = 0;
    int JobCount = 0;
    // The import's progress bar; the splash's running light counts on it too before the
    // polling starts.
    int ProgressCount = 0;
    bool SanyoHasDictations = false;

    // The dictation on its way: its name on the recorder, the recorder ID its folder holds, and
    // the stamp its pending name takes.
    std::string OriginalFileName;
    std::string UsrRecorderId;
    // Recorder-ID look-ups that went through, since the start, and as many as the settings
    // failure's note has seen (SettingsLookupsWent).
    int SettingsLookups = 0;
    int SettingsLookupsSeen = 0;
    std::string DateStamp, TimeStamp;
    std::string StampMonth, StampDay, StampYear, StampHour, StampMinute, StampSecond;
};

// What the transport passes and the FTP screen keep between their runs: the file the pass is
// at, the FTP slot the dispatch serves next and the first file it found there, the last
// connection's failure, the destination the write test refused, and what the transport fault
// light stands for.
struct TransportState {
    std::string TransportFile;
    int FtpSlot = 0;
    std::string FtpSlotFirstFile;
    bool FtpConnectFailed = false;
    std::string InaccessiblePath;
    // Files the last transport pass could not deliver, and the FTP slots (bit n-1 for slot n)
    // whose server did not take their files.
    bool FolderTransportFault = false;
    unsigned FtpFailingSlots = 0;
};

// The standing notes of the main window's status panel (StatusNotes.h).
enum class StatusNote {
    SettingsFailure,  // the settings database fails the passes' reads or writes
    ImportFolders,    // dictations of the import folders that cannot be taken from there
    RcaFolders,       // the same for the folders of an RCA recorder
};

// The steps that meet the settings database at every pass, each of which says a failure of it
// once (SettingsFailure.h).
enum class PassStep { Import, Processing };

struct ProgramState {
    // In-memory settings.
    std::string RecorderPath;
    std::string SanyoAlarmFolder, SanyoBusinessFolder, SanyoLectureFolder, SanyoOthersFolder;
    std::string ImportPathA, ImportPathB, ImportPathC, ImportPathD, ImportPathE;
    std::string BackupPath;
    std::string RecorderClearDelay;
    // The working folder of the files that wait for transport.
    std::string PendingTransportFolder;

    // Between the import and the passes after it.
    bool DriveTypeCheckPending = false;
    bool ImportedAwaitingProcessing = false;
    int TransportTick = 0;
    std::string CurrentFileName;
    std::string CurrentRecorderID;
    std::string PathWorktype;
    std::string PathPriority;
    // Per import folder A to E (index 0 to 4), taken from the author row of the latest
    // dictation processed from that folder.
    std::string PathWorktypeCopy[5];
    std::string PathPriorityCopy[5];

    // The recorder found by the drive scan.
    std::string RecorderBrand;
    std::string RecorderDrive;
    bool FolderFound = false;

    // Transport: the retry count the Activity Monitor shows.
    int RetryCountdown = 0;

    // Start-up and pass flags.
    std::string VersionText;
    bool SuppressQuery = false;

    // Message-box answer and pause start.
    int MsgBoxAnswer = 0;
    double WaitStart = 0;

    // What each subsystem keeps of its own.
    ImportState Import;
    ProcessingState Processing;
    TransportState Transport;
    HandOverState HandOver;

    // Display.
    bool LedBlinkState = false;
    int FasciaImageIndex = 0;
    std::string FasciaFileName;
    std::map<StatusNote, std::string> StatusNotes;
    // The failures of the settings database each pass step has said and still meets.
    std::map<PassStep, std::set<std::string>> SettingsFailuresSaid;
};

}  // namespace vb::frame
