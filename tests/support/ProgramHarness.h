#pragma once
// A whole program on the headless backend, in a temporary drive map: drive c installed with
// the default settings database, a per-test key file and instance lock, the virtual clock,
// scripted box answers and the transcript. Tests add the subsystems they need
// (frame::AddFrame(h.program()) ...) and stand-in forms for windows not built yet.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "faults/FileFaults.h"
#include "frame/MainWindow.h"
#include "frame/Program.h"
#include "platform/db/Database.h"
#include "platform/fs/DriveMap.h"
#include "platform/fs/FileSystem.h"
#include "platform/system/SecretBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/FsFileSource.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "support/TestSupport.h"

namespace vb::test {

// A window or a control by its name, as a scenario step reaches it: tests drive the program
// the way a user or a script does. Throws std::out_of_range when there is none.
inline ui::Form& form(const frame::Program& program, std::string_view name) {
    ui::Form* f = program.app.form(name);
    if (!f) throw std::out_of_range("the program has no window " + std::string(name));
    return *f;
}
template <class T>
T& control(const frame::Program& program, std::string_view formName, std::string_view controlName) {
    return form(program, formName).get<T>(controlName);
}

class ProgramHarness {
public:
    // Installs drive c and opens the database; `install` false leaves drive c empty.
    explicit ProgramHarness(bool install = true);
    ~ProgramHarness();

    frame::Program& program() { return *program_; }
    frame::ProgramState& state() { return program_->state; }
    ui::Application& app() { return *app_; }
    ui::headless::HeadlessBackend& backend() { return backend_; }
    fs::FileSystem& files() { return *files_; }
    fs::DriveMap& drives() { return drives_; }
    // What the test makes the file layer do wrong: a copy broken off, a file held, a full folder.
    vb::faults::FileFaults& faults() { return faults_; }
    db::Database& database() { return *database_; }
    const std::filesystem::path& root() const { return dir_.path(); }

    // A fresh host folder for the letter (removable drives may start unplugged).
    std::filesystem::path mapDrive(char letter, fs::DriveType type, bool present = true);
    std::filesystem::path mapShare(const std::string& prefix);
    // Host path of a logical one (must be on a mapped drive).
    std::filesystem::path host(const std::string& logical);
    // Writes a file at a logical path, creating its folders.
    void put(const std::string& logical, const std::string& bytes);

    // Set-up SQL on the settings file (the program does not see it as its own write) and
    // checks of what is stored.
    void sql(const std::string& statements);
    std::string query(const std::string& sql);

    // Scripted answers ("OK", "Cancel", "Yes", "No").
    void answer(const std::string& title, const std::string& button, bool once = false, ui::Millis after = 0);
    // Lets virtual time pass; false when the program ended meanwhile.
    bool wait(ui::Millis ms);
    bool ended() const { return backend_.ended(); }
    std::string transcript() const;

    // Runs code of the program and reports whether it ended the program.
    template <class F>
    bool runUntilEnd(F&& f) {
        try {
            f();
        } catch (const ui::headless::ProgramEnded&) {
            return true;
        }
        return false;
    }

private:
    vb::faults::FileFaults faults_;
    TempDir dir_;
    fs::DriveMap drives_;
    std::unique_ptr<fs::FileSystem> files_;
    std::unique_ptr<sys::SecretBox> secrets_;
    std::unique_ptr<db::Database> database_;
    ui::headless::HeadlessBackend backend_;
    std::unique_ptr<ui::Application> app_;
    std::unique_ptr<ui::FsFileSource> fileSource_;
    std::unique_ptr<frame::Program> program_;
    std::string savedLock_;
};

// The real main window without the start-up its load runs: for tests of a subsystem that works
// on the main window's controls while the frame's start-up is not what they test. Its load runs
// `load` and nothing else, and it neither activates, resizes nor asks before closing.
frame::MainWindow& mainWindowWithoutStartUp(ProgramHarness& h, std::function<void(frame::MainWindow&)> load);

}  // namespace vb::test
