#pragma once
// A whole program on the headless backend, in a temporary drive map: drive c installed with
// the default settings database, a per-test key file and instance lock, the virtual clock,
// scripted box answers and the transcript. Tests add the subsystems they need
// (frame::AddFrame(h.program()) ...) and stand-in forms for windows not built yet.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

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
    void answer(const std::string& title, const std::string& button, bool once = false,
                ui::Millis after = 0);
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

}  // namespace vb::test
