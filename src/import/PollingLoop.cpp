#include "import/PollingLoop.h"

#include "frame/HandOver.h"
#include "frame/MainWindow.h"
#include "frame/ProgramState.h"
#include "frame/ProgramStatus.h"
#include "import/DriveScan.h"
#include "import/RecorderSlots.h"
#include "import/SlotFrame.h"
#include "import/TakeDictation.h"
#include "platform/db/Error.h"

namespace vb::import {

namespace {
void showStatus(frame::Program& p, bool visible) {
    frame::mainWindow(p).lblShapeMessage.setVisible(visible);
    frame::mainWindow(p).shapeMessage.setVisible(visible);
}
}  // namespace

void ImportPollingLoop::tick() {
    if (running_) return;
    {
        // Cleared however the tick ends, the end of the program included.
        frame::PassRunningGuard mark(running_);
        const frame::PollingTickScope underWay(program_);
        frame::ProgramState& s = program_.state;

        frame::mainWindow(program_).tmrImportFiles.setEnabled(false);
        if (s.Import.DriveScanTick == 2) {
            s.Import.DriveScanTick = 1;
            DetectRecorderDrive(program_);
        } else {
            ++s.Import.DriveScanTick;
        }
        ServeRecorderSlot(program_, s.Import.PollSlot);
        frame::ResumePolling(program_);
        if (++s.Import.PollSlot == 6) s.Import.PollSlot = 1;
    }
    // A window asked for inside one of the tick's pauses takes over now.
    frame::TakeOverAfterTick(program_);
}

void ServeRecorderSlot(frame::Program& program, int slot) {
    // A file a slot looked at (a recorder ID taken from a name, a dictation it could not take)
    // is no file at hand once the run is over.
    const CurrentFileScope atHand(program.state);
    // A settings database that fails to read mid-run stops the run before any dictation is taken.
    // A run that looked its recorder IDs up and met no failure shows that what was said has cleared.
    program.state.Import.SettingsLookupsSeen = program.state.Import.SettingsLookups;
    try {
        switch (slot) {
            case 1: PollRoamlineRecorder(program); break;
            case 2: PollImportPaths(program); break;
            case 3: PollSanyoRecorder(program); break;
            case 4: PollPhilipsRecorder(program); break;
            case 5: PollRcaRecorder(program); break;
            default: break;
        }
    } catch (const db::Error& e) {
        RefuseUnreadableSettings(program, e.what());
        return;
    }
    SettingsLookupsWent(program);
}

void DisconnectBlinkerTick(frame::Program& program) {
    frame::ProgramState& s = program.state;
    ui::Timer& timer = frame::mainWindow(program).tmrDisconnect;
    timer.setEnabled(false);
    if (frame::mainWindow(program).lblShapeMessage.visible()) {
        showStatus(program, false);
    } else {
        showStatus(program, true);
        if (s.Import.DisconnectBeepsLeft > 0) {
            --s.Import.DisconnectBeepsLeft;  // spent even when no tone can be sounded
            SoundBeep(program);
        }
    }
    if (frame::ProgramStatus(program) == frame::status::Disconnect) timer.setEnabled(true);
    else showStatus(program, true);
}

void StartDisconnectBlinker(frame::Program& program) {
    // Behind a window that holds the main window's place the blinker rests; the hand-back
    // starts it again while the status reads "Disconnect".
    if (!frame::MainWindowTakenOver(program)) frame::mainWindow(program).tmrDisconnect.setEnabled(true);
}

}  // namespace vb::import
