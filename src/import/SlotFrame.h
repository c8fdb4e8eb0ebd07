#pragma once
// What the recorder slots 1, 3 and 4 share: the drive checks, the transport trigger, the
// recorder ID lookup and refusal, the clear-delay countdown, the wait for the unplug and the
// return to "Idle" once the recorder is gone.
#include <optional>
#include <string>

#include "frame/Program.h"
#include "platform/ui/FileControls.h"

namespace vb::import {

// Ends a slot run that goes on polling: tmrImportFiles back on.
void EndSlotRun(frame::Program& program);
// Ends a run that found no recorder of the slot on its drive (no dictation folder, no marker):
// the status panel is shown again, unless the demographics panel stands in its place, and the
// run ends as EndSlotRun does. After the drive-letter prompt's OK has hidden the panel, a
// drive that holds no such recorder would otherwise leave the main window blank and the
// Toolbox button out of reach until a restart.
void EndRunWithoutRecorder(frame::Program& program);

// A pause of one second that keeps handling events, its start kept in WaitStart.
void PauseOneSecond(frame::Program& program);
// The 800 Hz, 150 ms beep; a tone that cannot be sounded is passed over.
void SoundBeep(frame::Program& program);
// Restores the main window from minimised; true when it was minimised.
bool RestoreMainWindow(frame::Program& program);

enum class PromptWording { WithFullStops, WithoutFullStops };

// The poll every recorder slot on the recorder's drive starts with; false when the run ends
// there. In turn:
//  - only while DriveTypeCheckPending, the drive type check: the run ends at once when the drive
//    of `letter` answers and is not removable. The check is spent by the first run that
//    reaches the drive; when none answers it stays pending;
//  - for a slot that asks for the letter (`prompt`), while none is set, the message that
//    RecorderPath is empty, in that wording: Cancel ends the program, OK restores the main
//    window with both of its panels hidden, and the run ends;
//  - while the recorder is being imported from or waits for its unplug, the run ends (back to
//    "Idle" once the drive no longer answers).
bool BeginSlotRun(frame::Program& program, const std::string& letter, std::optional<PromptWording> prompt);

// The removal probe: true while a drive answers to the letter (its first character).
bool ProbeRecorderDrive(frame::Program& program, const std::string& letter);

// The Toolbox's recorder drive-letter box, as shown; empty while there is no such box.
std::string RecorderLetterBoxText(frame::Program& program);

// The status "Importing" and the progress bar set for `jobCount` dictations.
void StartImportCount(frame::Program& program, int jobCount);
// One dictation more on the way: the bar one step on, "Importing N of M dictations.." and one
// second's pause.
void CountImportedDictation(frame::Program& program);
// The end of a run that imported: the transport trigger set, the pending-processing folder
// re-listed once the recorder's list still shows `folder`, and tmrImportFiles back on.
void EndImportRun(frame::Program& program, ui::FileListBox& recorderList, const std::string& folder);

// Counts TransportTick (76 wraps to 0) and runs a transport pass when it reaches 75 while files
// wait for transport; then re-lists the pending-processing folder.
void CountTransportTick(frame::Program& program);

// A recorder with no dictation: "Disconnect" with one beep, then the unplug wait (when
// `wait`) or the blinker alone.
void EmptyListingEnd(frame::Program& program, const std::string& watchedFolder, bool wait);

// Finds the first author profile holding the recorder ID through the Toolbox's dataAuthors,
// which then shows that row (while the Toolbox is on the screen, through the main window's
// author rows, so the Toolbox stays on the row the user has); false when none (or the lookup
// fails).
bool FindAuthorByRecorderId(frame::Program& program, const std::string& recorderId);
// A recorder-ID look-up went through since the last call: a settings failure the import said
// has cleared, and its note goes (the dictations no longer wait on it).
void SettingsLookupsWent(frame::Program& program);
// Tells that the settings database could not be read (`why` names it and what failed) and ends
// the slot's run, the dictations left where they are.
void RefuseUnreadableSettings(frame::Program& program, const std::string& why);
std::string RecorderIdCriteria(const std::string& recorderId);

// Tells the user no author profile knows the ID, then waits for the unplug.
void RefuseUnknownRecorder(frame::Program& program, const std::string& recorderId, const std::string& watchedFolder);

// The recorder initialisation countdown of RecorderClearDelay seconds (ended early by an
// unplug), then the unplug wait; switches tmrImportFiles on at its end. `leftText`, when not
// empty, says what stays on the recorder: it is the progress text before and after the
// countdown in place of "Disconnect recorder to initiate file transfer!".
void ClearDelayCountdown(frame::Program& program, const std::string& watchedFolder, const std::string& leftText = {});
// The countdown alone: "Initializing Recorder.." with the bar counting RecorderClearDelay
// seconds while the drive of RecorderPath answers, then `lastText`; nothing when the delay is 0.
void CountDownClearDelay(frame::Program& program, const std::string& lastText);

// "Disconnect" until the watched folder is gone; the Toolbox button is off meanwhile.
void UnplugWait(frame::Program& program, const std::string& watchedFolder);

// Back to "Idle" once the recorder is gone, then one processing pass.
void OnRecorderRemoved(frame::Program& program);

}  // namespace vb::import
