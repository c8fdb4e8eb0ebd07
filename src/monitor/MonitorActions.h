#pragma once
// What the user does with the listed dictations: the preview, Stop, Delete One, Delete All,
// Queue For Transport, Process These Now and Transport These Now, and the Report menu.
#include "monitor/ActivityMonitorWindow.h"

namespace vb::monitor {

void ClickListedDictation(ActivityMonitorWindow& w, int index);
void StopPreview(ActivityMonitorWindow& w);
void DeleteSelectedBackup(ActivityMonitorWindow& w);
void DeleteAllBackups(ActivityMonitorWindow& w);
void QueueSelectedForTransport(ActivityMonitorWindow& w);
void ProcessAllNow(ActivityMonitorWindow& w);
void TransportAllNow(ActivityMonitorWindow& w);
void ReportMenu(ActivityMonitorWindow& w);
// Looks whether the report's openers have ended; one that failed is told of as a word
// processor that could not be started.
void ReportOpenerTick(ActivityMonitorWindow& w);

// Writes the report file of the list as it stands; false when it cannot be written.
bool WriteActivityReport(ActivityMonitorWindow& w);

struct WordProcessor {
    std::string program;  // empty when the setting names no program that can be started
    // The desktop's text opener: it hands the report on to the desktop's editor and ends, and
    // its exit status tells whether that worked.
    bool opener = false;
};
// The word processor setting as a program to start: "write.exe" in any case (with or without
// a folder) is the desktop's text opener, an absolute host path a program of the host this
// user may run, anything else a logical path to an existing file.
WordProcessor WordProcessorProgram(frame::Program& program, const std::string& setting);

namespace texts {
inline constexpr const char* DeleteTitle = "Delete";
inline constexpr const char* ActivityTitle = "Voxbridge - Activity";
inline constexpr const char* ReportTitle = "Voxbridge - Report";
inline constexpr const char* SelectToDelete = "Please select a dictation to delete.";
inline constexpr const char* ConfirmDeleteOne = "Are you sure you want to delete the selected Backup dictation?";
inline constexpr const char* ConfirmDeleteAll = "Are you sure you want to delete all the Backup dictations?";
inline constexpr const char* ConfirmDeleteAllAgain =
    "Are you absolutely sure you want to delete all the Backup dictations?";
inline constexpr const char* NoBackupFolder = "No backup folder is set.";
inline constexpr const char* SelectToQueue = "Please select a document before pressing Queue For Transport";
inline constexpr const char* ConfirmQueue = "Are you sure you want to queue the selected document for transport?";
inline constexpr const char* QueueFailed = "The selected document could not be queued for transport.";
inline constexpr const char* QueueBackupFailed =
    "The selected document was queued, but its backup copy could not be made.";
inline constexpr const char* NothingToReport = "There are no documents to report";
inline constexpr const char* ReportNotWritten = "The report could not be written.";
inline constexpr const char* WordProcessorFailed = "The word processor could not be started.";
}  // namespace texts

}  // namespace vb::monitor
