/*
 * Assembles a program for a test in dependency order: lock variable, drive c, file system, secret
 * box, installed database, application, and last the frame::Program that uses them. Without
 * installation there is no database and so no Program, and program(), state() and database() must
 * not be used. The remaining methods reach the same parts from outside, through host paths, direct
 * SQL on the settings file and the backend's clock and script.
 */
#include "support/ProgramHarness.h"

#include <cstdlib>
#include <stdexcept>

#include "frame/Installation.h"
#include "frame/ProgramState.h"
#include "platform/db/SetUpSql.h"
#include "platform/ui/DbDataSource.h"

namespace vb::test {

ProgramHarness::ProgramHarness(bool install) {
    // Each harness has its own instance lock, so tests can run side by side.
    if (const char* old = std::getenv("VOXBRIDGE_LOCK")) savedLock_ = old;
    // Set before any part of the program is built; the previous value is kept in savedLock_ for
    // the destructor to put back.
    setenv("VOXBRIDGE_LOCK", (dir_.path() / "voxbridge.lock").c_str(), 1);

    // Installation writes to drive c, so the letter has to be mapped first.
    mapDrive('c', fs::DriveType::Fixed);
    files_ = std::make_unique<fs::FileSystem>(drives_);
    secrets_ = std::make_unique<sys::SecretBox>(dir_.path() / "key" / "secret.key");
    if (install) {
        std::string error;
        if (!frame::InstallVoxbridge(*files_, sourceDir() / "data", error))
            throw std::runtime_error("installation failed: " + error);
        database_ = db::Database::open(host(frame::folders::SettingsDatabase), secrets_.get());
        database_->validate();
    }
    app_ = std::make_unique<ui::Application>(backend_);
    fileSource_ = std::make_unique<ui::FsFileSource>(*files_);
    app_->setFileSource(fileSource_.get());
    // The factory copies this pointer, so it is taken after the database is opened; it stays null
    // when nothing was installed, and forms then get no data source.
    db::Database* database = database_.get();
    app_->setDataSourceFactory([database](ui::Form&, const std::string&) -> std::unique_ptr<ui::DataSource> {
        if (!database) return nullptr;
        return std::make_unique<ui::DbDataSource>(*database);
    });
    if (database_) program_ = std::make_unique<frame::Program>(*app_, *files_, *database_);
}

ProgramHarness::~ProgramHarness() {
    // The program refers to the application and goes first. Both go before the variable is
    // restored, so it still names this harness's lock while they are destroyed. An empty
    // savedLock_ stands for a variable that was not set.
    program_.reset();
    app_.reset();
    if (savedLock_.empty()) unsetenv("VOXBRIDGE_LOCK");
    else setenv("VOXBRIDGE_LOCK", savedLock_.c_str(), 1);
}

std::filesystem::path ProgramHarness::mapDrive(char letter, fs::DriveType type, bool present) {
    auto root = dir_.path() / "drives" / std::string(1, letter);
    // Mapping a letter again reuses its folder with the files already in it.
    std::filesystem::create_directories(root);
    drives_.mapDrive(letter, root, type, present);
    return root;
}

std::filesystem::path ProgramHarness::mapShare(const std::string& prefix) {
    // The prefix may hold separators, so its hash serves as a single folder name.
    auto root = dir_.path() / "shares" / std::to_string(std::hash<std::string>{}(prefix));
    std::filesystem::create_directories(root);
    if (!drives_.mapShare(prefix, root)) throw std::invalid_argument("bad share " + prefix);
    return root;
}

std::filesystem::path ProgramHarness::host(const std::string& logical) {
    auto p = files_->hostPath(logical);
    if (!p) throw std::invalid_argument("no host path for " + logical);
    return *p;
}

void ProgramHarness::put(const std::string& logical, const std::string& bytes) { writeFile(host(logical), bytes); }

void ProgramHarness::sql(const std::string& statements) {
    db::runSetUpSql(host(frame::folders::SettingsDatabase), statements);
}

std::string ProgramHarness::query(const std::string& sql) {
    // The marker lets a test tell a missing row from an empty value.
    return db::queryFirstValue(host(frame::folders::SettingsDatabase), sql).value_or("<no row>");
}

void ProgramHarness::answer(const std::string& title, const std::string& button, bool once, ui::Millis after) {
    backend_.script().answer(title, button, once, after);
}

bool ProgramHarness::wait(ui::Millis ms) {
    // runUntilEnd gives true when the program ended, hence the negation.
    return !runUntilEnd([&] { backend_.advance(ms); });
}

std::string ProgramHarness::transcript() const {
    return const_cast<ui::headless::HeadlessBackend&>(backend_).transcript().str();
}

frame::MainWindow& mainWindowWithoutStartUp(ProgramHarness& h, std::function<void(frame::MainWindow&)> load) {
    auto& w = h.app().addForm<frame::MainWindow>(h.program());
    // Replaces the handlers the window was built with, so this must happen before the window is
    // loaded. The harness must have been installed, since the window needs its Program.
    w.onLoad = [&w, load = std::move(load)] { load(w); };
    w.onActivate = nullptr;
    w.onResize = nullptr;
    w.onQueryUnload = nullptr;
    return w;
}

}  // namespace vb::test
