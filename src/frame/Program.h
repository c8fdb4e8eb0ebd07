#pragma once
// The running program: its state record, the services it stands on, and the operations one
// subsystem calls in another.
//
// Windows are reached by their types: the main window through `mainWindow` (frame/MainWindow.h),
// each other window through its subsystem's accessor, and the few controls that a subsystem
// reads on a window above it through the interfaces the Toolbox and the monitor register here
// (frame/WindowsAbove.h, read through frame/CrossWindowControls.h). Operations that belong to
// another subsystem are called through `Operations`; each subsystem fills in its own when the
// program is put together, and the whole program's assembly refuses to finish with an entry
// left empty (RequireAssembled). A test that puts together part of the program may leave
// entries empty; running an empty one does nothing.
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frame/ProgramState.h"
#include "frame/WindowsAbove.h"
#include "platform/db/Database.h"
#include "platform/fs/FileSystem.h"
#include "platform/ftp/FtpEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace vb::frame {

struct Operations {
    // Recorder detection and import.
    std::function<void()> DetectRecorderDrive;
    std::function<void()> PollRecorders;    // tick of tmrImportFiles
    std::function<void()> BlinkDisconnect;  // tick of tmrDisconnect
    // Processing.
    std::function<void()> ProcessPendingDictations;
    std::function<void()> ForgetSkippedDictations;  // the settings load: look at every pending file afresh
    std::function<void()> SweepFailedPendingDictations;
    std::function<void()> PurgeExpiredBackups;
    std::function<void()> RemoveCrashLeftovers;
    // Transport.
    std::function<void()> TransportPendingDictations;
    std::function<void()> DispatchFtp;  // tick of tmrFtpTransport
    // Frame.
    std::function<void()> ImportOldDatabase;
    std::function<void()> InitializeSettingsAndFolders;
    // Toolbox: the drive-letter rule, which the drive scan runs itself when it writes the
    // letter the box already holds.
    std::function<void()> ApplyRecorderDriveLetter;

    // Runs an operation when its subsystem has filled it in.
    static void run(const std::function<void()>& op) {
        if (op) op();
    }

    // Every entry by its name, and the names of those no subsystem has filled in.
    struct Entry {
        const char* name;
        std::function<void()> Operations::*op;
    };
    static std::span<const Entry> entries();
    std::vector<std::string> empty() const;
};

class Program {
public:
    Program(ui::Application& app, fs::FileSystem& files, db::Database& database)
        : app(app), files(files), database(database) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ProgramState state;
    ui::Application& app;
    fs::FileSystem& files;
    db::Database& database;
    Operations ops;
    std::string commandLine;
    // The FTP engine; when none is given, the transport subsystem makes the real one.
    std::shared_ptr<ftp::Engine> ftpEngine;
    // The Toolbox's and the Activity Monitor's controls that the subsystems below them reach;
    // each registers its own as it is added, and a program without the window has none.
    std::unique_ptr<ToolboxBoxes> toolbox;
    std::unique_ptr<MonitorStatus> monitor;

    // The window of class F; throws std::out_of_range when the program has none. Touching one
    // of its controls loads it as the program expects.
    template <class F>
    F& window() const {
        F* f = app.find<F>();
        if (!f) throw std::out_of_range("the program has no such window");
        return *f;
    }
};

// Throws std::logic_error, naming what is missing, when the program was put together with an
// Operations entry left empty or without the Toolbox's or the monitor's controls.
void RequireAssembled(const Program& program);

}  // namespace vb::frame
