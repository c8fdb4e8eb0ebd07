#pragma once
// The running program: its state record, the services it stands on, and the operations one
// subsystem calls in another.
//
// Windows are reached by name through the Application (as every window of the program can be
// touched from anywhere), so a subsystem can read another's controls without a compile-time
// dependency on it. Operations that belong to another subsystem are called through
// `Operations`; each subsystem fills in its own when the program is put together, and one
// that is not built yet leaves its entry empty, which does nothing.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "frame/ProgramState.h"
#include "platform/db/Database.h"
#include "platform/fs/FileSystem.h"
#include "platform/ftp/FtpEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace vb::frame {

struct Operations {
    // Recorder detection and import.
    std::function<void()> DetectRecorderDrive;
    std::function<void()> PollRecorders;      // tick of tmrImportFiles
    std::function<void()> BlinkDisconnect;    // tick of tmrDisconnect
    // Processing.
    std::function<void()> ProcessPendingDictations;
    std::function<void()> ForgetSkippedDictations;  // the settings load: look at every pending file afresh
    std::function<void()> SweepFailedPendingDictations;
    std::function<void()> PurgeExpiredBackups;
    std::function<void()> RemoveCrashLeftovers;
    // Transport.
    std::function<void()> TransportPendingDictations;
    std::function<void()> DispatchFtp;        // tick of tmrFtpTransport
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

    // A window by name; throws std::out_of_range when the program has no such window.
    ui::Form& form(std::string_view name) const;
    // A control of a window, by name; touching it loads its window as the program expects.
    template <class T>
    T& control(std::string_view formName, std::string_view controlName) const {
        return form(formName).get<T>(controlName);
    }
    bool hasForm(std::string_view name) const { return app.form(name) != nullptr; }
};

}  // namespace vb::frame
