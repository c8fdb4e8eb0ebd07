// Voxbridge. With a display it runs as a desktop program; without one it says so and hands
// over to the scenario runner beside it, which runs the demo road headless.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "assembly/Assemble.h"
#include "frame/Installation.h"
#include "frame/Program.h"
#include "frame/ProgramState.h"
#include "frame/StartUpFailure.h"
#include "platform/db/Database.h"
#include "platform/fs/DriveMap.h"
#include "platform/fs/FileSystem.h"
#include "platform/system/SecretBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbDataSource.h"
#include "platform/ui/FsFileSource.h"
#include "platform/system/ProgramStart.h"
#ifdef VOXBRIDGE_WITH_QT
#include "platform/ui/qt/QtRun.h"
#endif
#ifdef VOXBRIDGE_WITH_QT_MULTIMEDIA
#include "platform/audio/qt/QtWavPlayer.h"
#endif

using namespace vb;

namespace {

// A variable that is set but empty counts as no display: DISPLAY="" with WAYLAND_DISPLAY unset
// gives false.
bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// The program's command-line text: its arguments joined by blanks, as the platform hands it over.
std::string commandLineText(int argc, char** argv) {
    std::string text;
    // Argument 0 is left out and the blank goes in only from the second argument on: the arguments
    // a and "b c" give "a b c", so the bounds between arguments are not kept.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

// The members are destroyed in reverse order, so the database, opened with a raw pointer to the
// secret box, goes before it. Keep the database below the secrets.
struct Services {
    fs::DriveMap drives;
    std::unique_ptr<fs::FileSystem> files;
    std::unique_ptr<sys::SecretBox> secrets;
    std::unique_ptr<db::Database> database;
};

// Drive map, installation folder and settings database; false with the cause on failure.
bool openServices(Services& s, std::string& cause) {
    std::string error;
    auto drives = fs::DriveMap::fromConfig(error);
    if (!drives) {
        cause = "the drive map cannot be read: " + error;
        return false;
    }
    if (!drives->drive('c')) {
        cause = "the drive map " + fs::DriveMap::configFile().string() + " gives no drive c";
        return false;
    }
    // Moved into s first, so the file system is built on the map that lives as long as s, not on
    // the local one.
    s.drives = std::move(*drives);
    s.files = std::make_unique<fs::FileSystem>(s.drives);
    if (!frame::IsInstalled(*s.files)) {
        std::printf("Laying out the installation folder %s\n", frame::folders::InstallationFolder);
        if (!frame::InstallVoxbridge(*s.files, frame::dataDirectory(), error)) {
            cause = "the installation failed: " + error;
            return false;
        }
    }
    // A std::exception from any step in here, the missing place on drive c included, ends as the
    // cause text, so the caller has one kind of failure to handle.
    try {
        s.secrets = std::make_unique<sys::SecretBox>(sys::SecretBox::defaultKeyFile());
        auto host = frame::SettingsDatabaseHost(*s.files);
        if (!host) throw std::runtime_error("the settings database has no place on drive c");
        s.database = db::Database::open(*host, s.secrets.get());
        s.database->validate();
    } catch (const std::exception& e) {
        cause = frame::SettingsStartUpReason(e);
        return false;
    }
    return true;
}

void connect(ui::Application& app, Services& s, ui::FsFileSource& fileSource) {
    app.setFileSource(&fileSource);
    // The factory copies this raw pointer, so the database has to stay alive as long as the
    // factory can be called.
    db::Database* database = s.database.get();
    app.setDataSourceFactory([database](ui::Form&, const std::string&) -> std::unique_ptr<ui::DataSource> {
        return std::make_unique<ui::DbDataSource>(*database);
    });
}

// Without a display: the demo road, headless in virtual time. The scenario runner beside this
// program runs it; the desktop program itself holds no scenario code.
int runDemoRoad(char** argv) {
    std::printf("No display: running the demo road headless (a simulated recorder, one dictation).\n");
    // execv replaces the process without flushing stdio, so a line still in the buffer would be
    // lost.
    std::fflush(stdout);
    std::error_code ec;
    // The link names the real executable even when it was started through PATH or a symbolic link;
    // argv[0] serves only when the link cannot be read.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = argv[0];
    const auto runner = self.parent_path() / "voxbridge-scenario";
    char* const args[] = {const_cast<char*>(runner.c_str()), const_cast<char*>("--demo"), nullptr};
    ::execv(runner.c_str(), args);
    // Reached only when execv failed, since on success it does not return.
    std::fprintf(stderr, "Voxbridge: the demo road needs the scenario runner %s: %s\n", runner.c_str(),
                 std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine = commandLineText(argc, argv);
    // Tested before any service opens, so without a display this process neither lays out the
    // installation nor opens the settings database.
    if (!haveDisplay()) return runDemoRoad(argv);
    Services services;
    std::string cause;
    if (!openServices(services, cause)) {
        std::fprintf(stderr, "Voxbridge: %s\n", cause.c_str());
#ifdef VOXBRIDGE_WITH_QT
        ui::qt::showStartUpFailure(argc, argv, frame::StartUpFailureTitle, frame::StartUpFailureText(cause));
#endif
        return 1;
    }
#ifdef VOXBRIDGE_WITH_QT
    {
        auto pictures = [&](const std::string& logical) {
            auto host = services.files->hostPath(logical);
            return host ? host->string() : std::string();
        };
        return ui::qt::runWithQt(argc, argv, pictures, [&](ui::Application& app) {
            // These objects are static because StartProgram returns once the start-up work is done
            // while the program runs on; locals would be gone at the end of this lambda.
            static ui::FsFileSource fileSource(*services.files);
            connect(app, services, fileSource);
            static sys::ProcessStarter starter;
            app.setProgramStarter(&starter);
#ifdef VOXBRIDGE_WITH_QT_MULTIMEDIA
            static audio::qt::QtWavPlayer player;
            app.setWavPlayer(&player);
#endif
            static frame::Program program(app, *services.files, *services.database);
            program.commandLine = commandLine;
            // The windows and operations have to be registered before the start-up loads its
            // window, and the command line is set before both.
            assembly::AddSubsystems(program);
            assembly::StartProgram(program);
        });
    }
#endif
    std::fprintf(stderr, "Voxbridge: built without the Qt window backend\n");
    return 1;
}
