#pragma once
// One run of a scenario: the drives, the program on the headless backend, the FTP servers and
// the steps. Its members are defined by what they do: Run.cpp the run and its program, Steps.cpp
// the set-up and user steps, FixtureWriters.cpp the files the steps write, Expectations.cpp the
// expectations.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "faults/FileFaults.h"
#include "faults/FtpServerProcess.h"
#include "frame/Program.h"
#include "platform/db/Database.h"
#include "platform/fs/DriveMap.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/LogicalPath.h"
#include "platform/ftp/CurlEngine.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/SecretBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FsFileSource.h"
#include "platform/ui/Observer.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "scenario/Broken.h"
#include "scenario/HeldFile.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioFtpEngine.h"
#include "scenario/ScenarioRunner.h"

namespace vb::scenario {

using faults::FtpServerProcess;
using faults::FtpServerSettings;
using ui::headless::HeadlessBackend;

class Run {
public:
    Run(const RunOptions& options, faults::FileFaults& faults, std::ostream& out);

    ~Run();

    RunOutcome run(const std::vector<Step>& steps);

private:
    // ---- helpers -------------------------------------------------------------------------

    void need(const Step& s, size_t words) const;

    static std::string describe(const Step& s);

    std::filesystem::path hostOf(const std::string& logical);

    std::filesystem::path freshFolder(const std::string& what);

    static fs::DriveType driveType(const std::string& word, int line);

    static char letterOf(const std::string& word, int line);

    std::filesystem::path settingsFile();

    void writeHost(const std::filesystem::path& p, const std::string& bytes);

    // A file of `length` zero bytes.

    // The folders and files below a logical folder pattern: "C:\x\*.dss" lists C:\x by "*.dss".
    std::vector<std::string> matching(const std::string& pattern);

    ui::Control& controlOf(const std::string& dotted);

    ui::Form& formOf(const std::string& name);

    void userAction(const ui::UserResult& r, const Step& s);

    // Runs program code; an end of the program stops it quietly.
    template <class F>
    void programCode(F&& f) {
        if (backend_.ended()) throw Broken{"the program has ended"};
        try {
            f();
        } catch (const ui::headless::ProgramEnded&) {
            // The program ended itself; the steps after it find it ended.
        }
    }

    // ---- the program's side of the run ------------------------------------------------------

    // What a start runs the program on: its application on the headless backend, with the
    // transcript's watcher, and the FTP engine, routed to the scenario's servers.
    void makeProgramSide();

    void endProgramSide();

    // Thrown by `kill` from wherever the step runs, often inside one of the program's waits,
    // so that nothing of the program is still on the stack when it goes.
    class ProgramKilled : public ui::headless::RunStop {
    public:
        ProgramKilled() : RunStop("the program was killed") {}
    };

    // As a power cut: the program's objects go without any handler of its own running, its
    // FTP connection is cut (the engine's thread goes with its sockets), and a later `start`
    // starts it again on the same drives, settings and servers.
    void killProgram();

    // ---- FTP servers ----------------------------------------------------------------------

    FtpServerProcess& ftpServer(const std::string& host);

    void drainFtpLogs();

    void startFtpServer(const Step& s);

    // The server's files below a "/"-separated pattern ("in/*.wav").
    std::vector<std::filesystem::path> ftpMatching(const std::string& host, const std::string& pattern);

    // ---- the step loop -------------------------------------------------------------------

    // Stops the run from anywhere, through the program's own waits.
    class ScenarioDone : public ui::headless::RunStop {
    public:
        ScenarioDone() : RunStop("the scenario is done") {}
    };

    // Runs the steps from the next one on, up to and including a `wait` (true: time must
    // pass now) or to the end (false).
    bool runStepsUntilWait();

    void unexpectedBox(int line, const ui::headless::UnexpectedDialog& d);

    // Lets virtual time pass up to the horizon, the program's timers running meanwhile.
    void letTimePass();

    // Every folder and file of the mapped drives and shares, with what lstat tells of it
    // ("" for a folder): its kind, length, inode and modification time, and a link's target.
    // No file is opened, so a pipe, a link to a device or a file of gigabytes costs one call.
    std::map<std::string, std::string> driveStamps();

    // ---- set-up and running steps ---------------------------------------------------------

    void perform(const Step& s);

    // The steps, one handler each (Steps.cpp).
    void stepDrivesfile(const Step& s);
    void stepPull(const Step& s);
    void stepDrive(const Step& s);
    void stepShare(const Step& s);
    void stepInstall(const Step& s);
    void stepSql(const Step& s);
    void stepOldsql(const Step& s);
    void stepPatch(const Step& s);
    void stepClock(const Step& s);
    void stepLocale(const Step& s);
    void stepMkdir(const Step& s);
    void stepPut(const Step& s);
    void stepMark(const Step& s);
    void stepLink(const Step& s);
    void stepHold(const Step& s);
    void stepRelease(const Step& s);
    void plugShare(const Step& s);
    void unplugAfter(const Step& s);
    void plugDrive(const Step& s);
    void stepPlug(const Step& s);
    void stepRunexit(const Step& s);
    void stepFail(const Step& s);
    void stepRemove(const Step& s);
    void stepFull(const Step& s);
    void stepSettings(const Step& s);
    void stepAnswer(const Step& s);
    void stepFtpserver(const Step& s);
    void stepFtpdrop(const Step& s);
    void stepFtpshort(const Step& s);
    void stepFreezeOrThaw(const Step& s);
    void stepFtpdropreply(const Step& s);
    void stepFtpdropbefore(const Step& s);
    void stepFtpslow(const Step& s);
    void stepFtpmkdir(const Step& s);
    void stepFtpstop(const Step& s);
    void stepArgs(const Step& s);
    void stepOtherinstance(const Step& s);
    void stepStart(const Step& s);
    void stepKill(const Step& s);
    void stepClick(const Step& s);
    void stepType(const Step& s);
    void stepCheck(const Step& s);
    void stepChoose(const Step& s);
    void stepClose(const Step& s);
    void stepMove(const Step& s);

    // The drives file rewritten with one change, as a user edits it: the program's map takes it
    // in where the program looks at the file, not here.
    template <class F>
    void editDrivesFile(F&& change) {
        fs::DriveMap m;
        std::string error;
        if (!m.load(drivesFile_, error)) throw Broken{"the drives file: " + error};
        if (!change(m)) throw Broken{"the drives file cannot take that change"};
        if (!m.save(drivesFile_, error)) throw Broken{"the drives file: " + error};
    }

    // A file the program deleted off a drive that is to be pulled once N files have gone off it.
    void pullOnceTaken(const std::string& path);

    // Set-up steps still write onto an unplugged recorder, as if it were filled elsewhere.
    template <class F>
    void withDrivePresent(const std::string& logical, F&& f) {
        auto parsed = fs::parseLogicalPath(logical);
        char l = parsed && parsed->kind == fs::LogicalPath::Kind::Drive
                     ? static_cast<char>(std::tolower(parsed->letter))
                     : 0;
        auto drive = l ? drives_.drive(l) : std::nullopt;
        bool lift = drive && !drive->present;
        if (lift) drives_.setPresent(l, true);
        try {
            f();
        } catch (...) {
            if (lift) drives_.setPresent(l, false);
            throw;
        }
        if (lift) drives_.setPresent(l, false);
    }

    // Writes the bytes given in hexadecimal over a file at an offset inside it.
    void patch(const Step& s);

    // `settings damage TABLE`: zeros over the first page of the table's rows in the settings
    // database, as a failing disk leaves it, with the file's change counter moved on as another
    // writer's would be, so the program's connection reads the page afresh. `settings repair
    // TABLE` puts back what the damage zeroed, the same way.
    void damageSettingsTable(const Step& s);

    void put(const Step& s);

    void makeDss(const std::filesystem::path& host, const Step& s);

    // A silent 16-bit mono PCM WAV of SECONDS (fractions allowed) at RATE Hz (default 8000).
    void makeWav(const std::filesystem::path& host, const Step& s);

    void answer(const Step& s);

    void start();

    // ---- expectations ---------------------------------------------------------------------

    // The expectations, a table from the word after `expect` to its handler (Expectations.cpp).
    bool expect(const Step& s, std::string& found);
    bool expectNoFile(const Step& s, std::string& found);
    bool expectEmpty(const Step& s, std::string& found);
    bool expectFolder(const Step& s, std::string& found);
    bool expectStatus(const Step& s, std::string& found);
    bool expectText(const Step& s, std::string& found);
    bool expectVisibleOrEnabled(const Step& s, std::string& found);
    bool expectBox(const Step& s, std::string& found);
    bool expectSql(const Step& s, std::string& found);
    bool expectUnchanged(const Step& s, std::string& found);
    bool expectEndedOrRunning(const Step& s, std::string& found);
    bool expectTranscript(const Step& s, std::string& found);
    bool expectFtpFile(const Step& s, std::string& found);
    bool expectNoFtpFile(const Step& s, std::string& found);

    // `expect line PATH N "TEXT"`: line N (from 1) read as Windows-1252, without its line end;
    // `expect lines PATH N`: exactly N lines, each ended by CR LF.
    bool expectLines(const Step& s, std::string& found);

    bool expectFile(const Step& s, std::string& found);

    // The checks of `expect file` and `expect ftpfile` from word `first` on, over the matched files.
    template <class HostOf>
    bool expectFiles(const Step& s, size_t first, const std::vector<std::string>& m, HostOf hostOfFile,
                     std::string& found);

    RunOptions options_;
    faults::FileFaults& faults_;
    std::ostream& out_;
    std::filesystem::path work_;
    bool ownWork_ = false;
    std::filesystem::path lockPath_;
    int line_ = 0;
    const std::vector<Step>* steps_ = nullptr;
    size_t next_ = 0;
    RunOutcome outcome_;
    int shares_ = 0;
    bool started_ = false;
    bool killed_ = false;  // since the last start
    std::string args_;
    std::unique_ptr<sys::InstanceLock> otherInstance_;
    std::map<std::string, std::string> beforeStart_;           // the drives' stamps at the start
    std::map<std::string, std::filesystem::path> shareRoots_;  // by lower-cased prefix
    std::filesystem::path drivesFile_;                         // the drive map's file, once drivesfile made it
    struct Pull {
        char letter;
        std::uint64_t files;  // deletions off the drive still to come before it goes
    };
    std::vector<Pull> pulls_;
    fs::DriveMap drives_;
    std::unique_ptr<fs::FileSystem> files_;
    HeadlessBackend backend_;
    std::unique_ptr<ui::Application> app_;
    std::unique_ptr<ui::FsFileSource> fileSource_;
    std::unique_ptr<ui::Observer> watcher_;
    std::unique_ptr<sys::SecretBox> secrets_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<frame::Program> program_;
    std::map<std::string, std::unique_ptr<HeldFile>> holds_;
    struct FtpServerEntry {
        std::string host;
        std::unique_ptr<FtpServerProcess> server;
    };
    std::map<std::string, FtpServerEntry> ftpServers_;  // by lower-cased host
    std::unique_ptr<ftp::CurlEngine> curlEngine_;
    std::shared_ptr<ScenarioFtpEngine> ftpEngine_;
    std::set<std::filesystem::path> fullFolders_;  // marked full by the scenario, unmarked at its end
    bool settingsReadOnly_ = false;                // every write to the settings database fails
    // The pages `settings damage` zeroed, by table: where, and what they held.
    std::map<std::string, std::pair<long long, std::string>> damagedPages_;
};

}  // namespace vb::scenario
