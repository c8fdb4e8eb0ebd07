// Voxbridge. With a display it runs as a desktop program; without one it says so and runs the
// start-up headless, printing what it showed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <stdlib.h>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assembly/Assemble.h"
#include "assembly/Transcribe.h"
#include "scenario/ScenarioRunner.h"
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
#include "platform/ui/headless/HeadlessBackend.h"
#include "platform/system/ProgramStart.h"
#ifdef VOXBRIDGE_WITH_QT
#include "platform/ui/qt/QtRun.h"
#endif
#ifdef VOXBRIDGE_WITH_QT_MULTIMEDIA
#include "platform/audio/qt/QtWavPlayer.h"
#endif

using namespace vb;

namespace {

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// The program's command-line text: its arguments joined by blanks, as the platform hands it over.
std::string commandLineText(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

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
    s.drives = std::move(*drives);
    s.files = std::make_unique<fs::FileSystem>(s.drives);
    if (!frame::IsInstalled(*s.files)) {
        std::printf("Laying out the installation folder %s\n", frame::folders::InstallationFolder);
        if (!frame::InstallVoxbridge(*s.files, frame::dataDirectory(), error)) {
            cause = "the installation failed: " + error;
            return false;
        }
    }
    try {
        s.secrets = std::make_unique<sys::SecretBox>(sys::SecretBox::defaultKeyFile());
        auto host = s.files->hostPath(frame::folders::SettingsDatabase);
        if (!host) throw std::runtime_error("the settings database has no place on drive c");
        s.database = db::Database::open(*host, s.secrets.get());
        s.database->validate();
    } catch (const std::exception& e) {
        cause = std::string("the settings database cannot be used: ") + e.what();
        return false;
    }
    return true;
}

void connect(ui::Application& app, Services& s, ui::FsFileSource& fileSource) {
    app.setFileSource(&fileSource);
    db::Database* database = s.database.get();
    app.setDataSourceFactory([database](ui::Form&, const std::string&) -> std::unique_ptr<ui::DataSource> {
        return std::make_unique<ui::DbDataSource>(*database);
    });
}

// Earlier demo folders beside drive c beyond the newest `keep` (this run's among them) go.
void removeOldDemoFolders(const std::filesystem::path& parent, std::size_t keep) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> folders;
    for (const auto& e : std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() != 11 || name.rfind("demo-", 0) != 0 || e.is_symlink(ec) || !e.is_directory(ec)) continue;
        folders.emplace_back(e.last_write_time(ec), e.path());
    }
    if (folders.size() <= keep) return;
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = keep; i < folders.size(); ++i) std::filesystem::remove_all(folders[i].second, ec);
}

// Without a display: the demo road, headless in virtual time, in a folder of its own.
int runDemoRoad() {
    std::printf("No display: running the demo road headless (a simulated recorder, one dictation).\n");
    auto road = frame::dataDirectory() / "demo" / "road.scn";
    std::ifstream in(road, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "Voxbridge: the demo road %s cannot be read\n", road.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    scenario::RunOptions options;
    // A folder of its own for each run: two demos at once must not share one.
    std::error_code ec;
    const auto parent = fs::DriveMap::defaultDriveC().parent_path();
    std::filesystem::create_directories(parent, ec);
    std::string folder = (parent / "demo-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "Voxbridge: no folder for the demo road in %s\n", parent.c_str());
        return 1;
    }
    options.workFolder = folder;
    removeOldDemoFolders(parent, 3);
    std::printf("Demo folder: \"%s\"\n", folder.c_str());
    std::ostringstream report;
    auto outcome = scenario::runScenarioText(text.str(), options, report);
    std::printf("%s%s", outcome.transcript.c_str(), report.str().c_str());
    auto delivered = options.workFolder / "drives" / "c" / "Typistry" / "InQueue";
    for (const auto& e : std::filesystem::directory_iterator(delivered, ec))
        std::printf("Delivered: \"%s\"\n", e.path().c_str());
    return outcome.exitCode();
}

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine = commandLineText(argc, argv);
    if (!haveDisplay()) return runDemoRoad();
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
            assembly::AddSubsystems(program);
            assembly::StartProgram(program);
        });
    }
#endif
    std::fprintf(stderr, "Voxbridge: built without the Qt window backend\n");
    return 1;
}
