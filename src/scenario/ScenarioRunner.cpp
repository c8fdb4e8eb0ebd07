#include "scenario/ScenarioRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <sstream>

#include "assembly/Assemble.h"
#include "assembly/Transcribe.h"
#include "faults/FileFaults.h"
#include "frame/Installation.h"
#include "frame/Program.h"
#include "frame/ProgramState.h"
#include "platform/audio/DssHeader.h"
#include "platform/audio/Wav.h"
#include "platform/audio/WavWriter.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/SetUpSql.h"
#include "platform/ftp/CurlEngine.h"
#include "platform/fs/DriveMap.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/LogicalPath.h"
#include "platform/fs/Wildcard.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/SecretBox.h"
#include "platform/text/BasicText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/DbDataSource.h"
#include "platform/ui/FsFileSource.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "faults/FtpServerProcess.h"

namespace vb::scenario {

std::filesystem::path defaultFixturesFolder() {
    if (const char* env = std::getenv("VOXBRIDGE_FIXTURES"); env && *env) return env;
    return std::filesystem::path(VOXBRIDGE_SOURCE_DIR) / ".." / "shared" / "fixtures";
}

namespace {

using faults::FtpServerProcess;
using faults::FtpServerSettings;
using ui::headless::HeadlessBackend;

// A step that cannot be run: the scenario is broken (exit code 2).
struct Broken {
    std::string what;
};

// A file kept open for writing by a child process until released.
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path& host) {
        int ready[2];
        if (pipe(ready) != 0) throw Broken{"cannot make a pipe"};
        pid_ = fork();
        if (pid_ == 0) {
            int fd = ::open(host.c_str(), O_WRONLY | O_APPEND);
            char ok = fd >= 0 ? 'y' : 'n';
            (void)!write(ready[1], &ok, 1);
            for (;;) pause();
        }
        close(ready[1]);
        char ok = 'n';
        (void)!read(ready[0], &ok, 1);
        close(ready[0]);
        if (ok != 'y') {
            release();
            throw Broken{"cannot hold " + host.string()};
        }
    }
    ~HeldFile() { release(); }
    void release() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
};

// The program's FTP engine in a scenario: the real one, routed to the scenario's loopback
// servers, with each server's received commands copied into the transcript, so they stand in
// the order the program caused them. The engine works in real time on its own thread while the
// program runs in virtual time. At the first virtual moment an operation is polled, virtual
// time stands still while it moves (a reply line, data taken by the server: the engine's
// activity), until it has ended or nothing has moved for Grace of real time, so a live server
// answers at the same virtual moment on a quiet and on a loaded machine, and a slow one however
// long it takes; what the server received for it reaches the transcript then. An operation that
// has stood still for its grace (a frozen or silent server) has virtual time held to at most
// VirtualPerReal times the real time it takes from there, so a time-out in virtual time stands
// for a real silence, and the server's commands are copied after every call; once it moves
// again, virtual time stands still again.
class ScenarioFtpEngine final : public ftp::Engine {
public:
    static constexpr int VirtualPerReal = 10;
    static constexpr std::chrono::milliseconds Grace{2000};

    ScenarioFtpEngine(ftp::CurlEngine& real, std::function<ui::Millis()> clock, std::function<void()> drain)
        : real_(real), clock_(std::move(clock)), drain_(std::move(drain)) {}
    int fceConnect(int c, const std::string& h, const std::string& u, const std::string& p) override {
        return after(real_.fceConnect(c, h, u, p));
    }
    int fceSetLocalDir(int c, const std::string& f) override { return after(real_.fceSetLocalDir(c, f)); }
    int fceSetServerDir(int c, const std::string& f) override { return after(real_.fceSetServerDir(c, f)); }
    int fceSetMode(int c, int m) override { return after(real_.fceSetMode(c, m)); }
    int fceSetInteger(int c, int o, int v) override { return after(real_.fceSetInteger(c, o, v)); }
    int fceGetInteger(int c, int o) override { return real_.fceGetInteger(c, o); }
    int fceGetLocalFSize(int c, const std::string& n) override { return real_.fceGetLocalFSize(c, n); }
    int fcePutFile(int c, const std::string& n) override { return after(real_.fcePutFile(c, n)); }
    int fceDriver(int c) override {
        pace();
        return after(real_.fceDriver(c));
    }
    int fceClose(int c) override { return after(real_.fceClose(c)); }
    int fceErrorText(int c, int code, char* b, int n) override { return real_.fceErrorText(c, code, b, n); }

    // Copies the servers' commands so far, once they no longer depend on how far the engine's
    // thread has got: no operation outstanding and the engine's work done (a close's QUIT
    // sent), or an operation past its grace. Those of an operation still inside its grace wait
    // for the moment it is seen to end.
    void copyCommands() {
        const std::uint64_t op = real_.runningOperation();
        if (op == 0) {
            real_.waitForIdle(Grace);
            drain_();
        } else if (op == pacedOp_ && graceOver_) {
            drain_();
        }
    }

private:
    using Real = std::chrono::steady_clock;

    // How often a wait looks whether the operation has moved.
    static constexpr std::chrono::milliseconds Look{50};

    // Once per virtual moment: stand still while the operation moves; after its grace, wait
    // until it has ended, moved, or real time has caught up.
    void pace() {
        const std::uint64_t op = real_.runningOperation();
        if (op == 0) return;
        const ui::Millis now = clock_();
        if (op != pacedOp_) {
            pacedOp_ = op;
            graceOver_ = false;
        } else if (now == pacedAt_) {
            return;
        }
        pacedAt_ = now;
        if (graceOver_ && !movesBefore(opReal_ + std::chrono::milliseconds((now - opVirtual_) / VirtualPerReal)))
            return;
        if (standWhileMoving()) return;
        graceOver_ = true;
        opVirtual_ = now;
        opReal_ = Real::now();
    }

    // Whether the operation has shown a sign of life since this last looked.
    bool moved() {
        const std::uint64_t seen = real_.activity();
        if (seen == activitySeen_) return false;
        activitySeen_ = seen;
        return true;
    }

    // Waits in real time while the operation moves: true once it has ended, false once nothing
    // has moved for Grace.
    bool standWhileMoving() {
        moved();
        auto movedAt = Real::now();
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(movedAt + Grace - Real::now());
            if (left.count() <= 0) return false;
            if (real_.waitForOperation(std::min(left, Look))) return true;
            if (moved()) movedAt = Real::now();
        }
    }

    // Waits in real time until `due`: true when the operation moves before then, false when it
    // ends or nothing moves.
    bool movesBefore(Real::time_point due) {
        moved();
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Real::now());
            if (left.count() <= 0) return false;
            if (real_.waitForOperation(std::min(left, Look))) return false;
            if (moved()) return true;
        }
    }

    int after(int result) {
        copyCommands();
        return result;
    }

    ftp::CurlEngine& real_;
    std::function<ui::Millis()> clock_;
    std::function<void()> drain_;
    std::uint64_t pacedOp_ = 0, activitySeen_ = 0;
    bool graceOver_ = false;
    ui::Millis opVirtual_ = 0, pacedAt_ = -1;
    Real::time_point opReal_{};
};

class Run {
public:
    Run(const RunOptions& options, faults::FileFaults& faults, std::ostream& out)
        : options_(options), faults_(faults), out_(out) {
        if (options.workFolder.empty()) {
            std::random_device rd;
            work_ = std::filesystem::temp_directory_path() / ("vbscenario-" + std::to_string(rd()) + std::to_string(getpid()));
            ownWork_ = true;
        } else {
            work_ = options.workFolder;
        }
        std::filesystem::create_directories(work_);
        lockPath_ = work_ / "voxbridge.lock";
        setenv("VOXBRIDGE_LOCK", lockPath_.c_str(), 1);
        files_ = std::make_unique<fs::FileSystem>(drives_);
        files_->setObserver([this](const fs::FileEvent& e) {
            backend_.transcript().add(e.kind == fs::FileEvent::Kind::Created ? "file+" : "file-", e.path);
            if (e.kind == fs::FileEvent::Kind::Deleted) pullOnceTaken(e.path);
        });
        fileSource_ = std::make_unique<ui::FsFileSource>(*files_);
        makeProgramSide();
    }

    ~Run() {
        for (const auto& folder : fullFolders_) faults_.setFull(folder, false);
        holds_.clear();
        endProgramSide();
        ftpServers_.clear();
        if (ownWork_) {
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator(work_, ec);
                 it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
            std::filesystem::remove_all(work_, ec);
        }
    }

    RunOutcome run(const std::vector<Step>& steps) {
        steps_ = &steps;
        for (bool more = true; more;) {
            try {
                // Each wait lets time pass up to its horizon; the steps after it run there, even
                // when the program is inside one of its own waits at that moment.
                while (runStepsUntilWait()) letTimePass();
                more = false;
            } catch (const ScenarioDone&) {
                // The scenario stopped early; what it found is reported below as for a whole run.
                more = false;
            } catch (const ProgramKilled&) {
                // Out of whatever the program was doing: it is gone, and the steps after the
                // kill run on from here.
                killProgram();
            }
        }
        backend_.setHorizon(std::nullopt, {});
        ftpEngine_->copyCommands();
        drainFtpLogs();
        outcome_.transcript = backend_.transcript().str();
        out_ << outcome_.passed << " passed, " << outcome_.failed << " failed\n";
        return outcome_;
    }

private:
    // ---- helpers -------------------------------------------------------------------------

    void need(const Step& s, size_t words) const {
        if (s.size() < words) throw ScenarioError(s.line, "too few words for " + s.verb());
    }

    static std::string describe(const Step& s) {
        std::string d;
        for (const auto& w : s.words) {
            if (!d.empty()) d += ' ';
            bool quote = w.empty() || w.find(' ') != std::string::npos;
            if (quote) d += '"';
            d += w;
            if (quote) d += '"';
        }
        return d;
    }

    std::filesystem::path hostOf(const std::string& logical) {
        auto p = files_->hostPath(logical);
        if (!p) throw Broken{"no such place: " + logical};
        return *p;
    }

    std::filesystem::path freshFolder(const std::string& what) {
        auto p = work_ / "drives" / what;
        std::filesystem::create_directories(p);
        return p;
    }

    static fs::DriveType driveType(const std::string& word, int line) {
        if (word == "fixed") return fs::DriveType::Fixed;
        if (word == "removable") return fs::DriveType::Removable;
        if (word == "network") return fs::DriveType::Network;
        if (word == "cdrom") return fs::DriveType::CdRom;
        throw ScenarioError(line, "unknown drive type " + word);
    }

    static char letterOf(const std::string& word, int line) {
        if (word.size() != 1 || !std::isalpha(static_cast<unsigned char>(word[0])))
            throw ScenarioError(line, "not a drive letter: " + word);
        return static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
    }

    std::filesystem::path settingsFile() { return hostOf(frame::folders::SettingsDatabase); }

    void writeHost(const std::filesystem::path& p, const std::string& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f << bytes;
        if (!f) throw Broken{"cannot write " + p.string()};
    }

    // The folders and files below a logical folder pattern: "C:\x\*.dss" lists C:\x by "*.dss".
    std::vector<std::string> matching(const std::string& pattern) {
        auto cut = pattern.find_last_of("\\/");
        if (cut == std::string::npos) throw ScenarioError(line_, "a pattern needs a folder: " + pattern);
        std::string folder = pattern.substr(0, cut);
        if (folder.size() == 2 && folder[1] == ':') folder += '\\';
        std::string name = pattern.substr(cut + 1);
        auto names = files_->listFiles(folder, name, fs::Attr::Hidden | fs::Attr::System);
        std::vector<std::string> out;
        if (!names) return out;
        std::string base = folder.back() == '\\' ? folder : folder + "\\";
        for (auto& n : *names) out.push_back(base + n);
        return out;
    }

    ui::Control& controlOf(const std::string& dotted) {
        auto dot = dotted.find('.');
        if (dot == std::string::npos) throw ScenarioError(line_, "expected FORM.CONTROL: " + dotted);
        ui::Form* form = app_->form(dotted.substr(0, dot));
        if (!form) throw Broken{"the program has no window " + dotted.substr(0, dot) + " (not built yet?)"};
        ui::Control* c = form->control(dotted.substr(dot + 1));
        if (!c) throw Broken{"window " + form->name() + " has no control " + dotted.substr(dot + 1)};
        return *c;
    }

    ui::Form& formOf(const std::string& name) {
        ui::Form* form = app_->form(name);
        if (!form) throw Broken{"the program has no window " + name + " (not built yet?)"};
        return *form;
    }

    void userAction(const ui::UserResult& r, const Step& s) {
        if (!r) throw Broken{describe(s) + ": refused: " + r.reason};
    }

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
    void makeProgramSide() {
        app_ = std::make_unique<ui::Application>(backend_);
        app_->setFileSource(fileSource_.get());
        app_->setDataSourceFactory([this](ui::Form&, const std::string&) -> std::unique_ptr<ui::DataSource> {
            if (!database_) return nullptr;
            return std::make_unique<ui::DbDataSource>(*database_);
        });
        watcher_ = assembly::transcribeProgram(*app_, backend_.transcript());
        // The engine's time-outs run on virtual time, as the program's own waits do.
        ftp::CurlEngineOptions ftpOptions;
        ftpOptions.clock = [this] { return static_cast<std::int64_t>(backend_.monotonicMs()); };
        curlEngine_ = std::make_unique<ftp::CurlEngine>(ftpOptions);
        for (const auto& [key, entry] : ftpServers_)
            curlEngine_->route({entry.host, "127.0.0.1", entry.server->port()});
        ftpEngine_ = std::make_shared<ScenarioFtpEngine>(
            *curlEngine_, [this] { return backend_.monotonicMs(); }, [this] { drainFtpLogs(); });
    }

    void endProgramSide() {
        watcher_.reset();
        program_.reset();
        ftpEngine_.reset();
        curlEngine_.reset();
        app_.reset();
        database_.reset();
    }

    // Thrown by `kill` from wherever the step runs, often inside one of the program's waits,
    // so that nothing of the program is still on the stack when it goes.
    class ProgramKilled : public ui::headless::RunStop {
    public:
        ProgramKilled() : RunStop("the program was killed") {}
    };

    // As a power cut: the program's objects go without any handler of its own running, its
    // FTP connection is cut (the engine's thread goes with its sockets), and a later `start`
    // starts it again on the same drives, settings and servers.
    void killProgram() {
        ftpEngine_->copyCommands();
        drainFtpLogs();
        endProgramSide();
        secrets_.reset();
        makeProgramSide();
        killed_ = true;
    }

    // ---- FTP servers ----------------------------------------------------------------------

    FtpServerProcess& ftpServer(const std::string& host) {
        auto it = ftpServers_.find(text::LCase(host));
        if (it == ftpServers_.end()) throw ScenarioError(line_, "no ftpserver " + host);
        return *it->second.server;
    }

    void drainFtpLogs() {
        for (auto& [key, entry] : ftpServers_)
            for (const auto& command : entry.server->newCommands())
                backend_.transcript().add("ftp", entry.host + " " + command);
    }

    void startFtpServer(const Step& s) {
        need(s, 4);
        const std::string& host = s[1];
        auto key = text::LCase(host);
        if (ftpServers_.count(key)) throw ScenarioError(s.line, "ftpserver " + host + " runs already");
        std::string folder = "ftp-" + std::to_string(ftpServers_.size() + 1);
        FtpServerSettings settings{s[2], s[3], work_ / folder / "root", work_ / folder / "state"};
        for (size_t i = 4; i < s.size(); ++i) {
            if (s[i] == "readonly") settings.readOnly = true;
            else if (s[i] == "nosize") settings.noSize = true;
            else if (s[i] == "norename") settings.noRename = true;
            else if (s[i] == "noclobber") settings.noClobber = true;
            else if (s[i] == "hidedot") settings.hideDot = true;
            else if (s[i] == "nodotwrite") settings.noDotWrite = true;
            else if (s[i] == "uploadonly") settings.uploadOnly = true;
            else if (s[i] == "hidedotall") settings.hideDotAll = true;
            else if (s[i] == "storrefused") settings.storRefused = true;
            else if (s[i] == "unix7" || s[i] == "dos") settings.listing = s[i];
            else if (s[i] == "namelimit" && i + 1 < s.size()) settings.nameLimit = std::stoi(s[++i]);
            else throw ScenarioError(s.line, "unexpected word " + s[i]);
        }
        std::unique_ptr<FtpServerProcess> server;
        try {
            server = std::make_unique<FtpServerProcess>(settings);
        } catch (const std::exception& e) {
            throw Broken{std::string("ftpserver: ") + e.what()};
        }
        curlEngine_->route({host, "127.0.0.1", server->port()});
        ftpServers_[key] = FtpServerEntry{host, std::move(server)};
    }

    // The server's files below a "/"-separated pattern ("in/*.wav").
    std::vector<std::filesystem::path> ftpMatching(const std::string& host, const std::string& pattern) {
        ftpEngine_->copyCommands();
        auto root = ftpServer(host).root();
        auto cut = pattern.rfind('/');
        std::filesystem::path folder = cut == std::string::npos ? root : root / pattern.substr(0, cut);
        std::string name = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            if (e.is_regular_file() && fs::matchesWildcard(name, e.path().filename().string())) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    // ---- the step loop -------------------------------------------------------------------

    // Stops the run from anywhere, through the program's own waits.
    class ScenarioDone : public ui::headless::RunStop {
    public:
        ScenarioDone() : RunStop("the scenario is done") {}
    };

    // Runs the steps from the next one on, up to and including a `wait` (true: time must
    // pass now) or to the end (false).
    bool runStepsUntilWait() {
        while (next_ < steps_->size()) {
            const Step& step = (*steps_)[next_++];
            line_ = step.line;
            try {
                if (step.verb() == "expect") {
                    std::string found;
                    if (expect(step, found)) {
                        ++outcome_.passed;
                    } else {
                        ++outcome_.failed;
                        out_ << "FAIL line " << step.line << ": " << describe(step) << "; " << found << "\n";
                    }
                } else if (step.verb() == "wait") {
                    need(step, 2);
                    auto ms = parseDuration(step[1], step.line);
                    if (!started_) throw ScenarioError(step.line, "wait comes after start");
                    if (backend_.ended()) continue;
                    backend_.extendHorizon(backend_.monotonicMs() + ms);
                    return true;
                } else {
                    perform(step);
                    // A wait met inside the step (in one of the program's own pauses) moved the
                    // horizon on: let that time pass before the steps after the wait.
                    if (started_ && !backend_.ended() && backend_.horizon() &&
                        backend_.monotonicMs() < *backend_.horizon())
                        return true;
                }
            } catch (const Broken& b) {
                out_ << "FAIL line " << step.line << ": " << b.what << "\n";
                outcome_.broken = true;
                throw ScenarioDone();
            } catch (const ui::headless::UnexpectedDialog& d) {
                unexpectedBox(step.line, d);
                throw ScenarioDone();
            } catch (const ui::headless::ProgramEnded&) {
                // The program ended inside the step; later steps see it ended.
            } catch (const ScenarioDone&) {
                throw;
            } catch (const ScenarioError& e) {
                out_ << "FAIL " << e.what() << "\n";
                outcome_.broken = true;
                throw ScenarioDone();
            } catch (const std::exception& e) {
                out_ << "FAIL line " << step.line << ": " << e.what() << "\n";
                outcome_.broken = true;
                throw ScenarioDone();
            }
        }
        return false;
    }

    void unexpectedBox(int line, const ui::headless::UnexpectedDialog& d) {
        out_ << "FAIL line " << line << ": unexpected box \"" << d.title() << "\": \"" << d.text() << "\"\n";
        ++outcome_.failed;
    }

    // Lets virtual time pass up to the horizon, the program's timers running meanwhile.
    void letTimePass() {
        try {
            while (!backend_.ended() && backend_.horizon() && backend_.monotonicMs() < *backend_.horizon())
                backend_.waitUntil(*backend_.horizon());
        } catch (const ui::headless::ProgramEnded&) {
            // No more time passes for an ended program; the steps after it find it ended.
        } catch (const ui::headless::UnexpectedDialog& d) {
            unexpectedBox(line_, d);
            throw ScenarioDone();
        }
    }

    // Every folder and file of the mapped drives and shares, with its length and a digest of
    // its bytes ("" for a folder): a large file is read piece by piece, never held whole.
    std::map<std::string, std::string> driveContents() {
        std::map<std::string, std::string> out;
        std::error_code ec;
        const auto root = work_ / "drives";
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = std::filesystem::relative(it->path(), root, ec).string();
            if (it->is_directory(ec)) {
                out[name + "/"] = "";
            } else {
                std::ifstream in(it->path(), std::ios::binary);
                std::uint64_t digest = 14695981039346656037ull, length = 0;  // FNV-1a
                char piece[65536];
                while (in.read(piece, sizeof piece) || in.gcount() > 0) {
                    for (std::streamsize i = 0; i < in.gcount(); ++i)
                        digest = (digest ^ static_cast<unsigned char>(piece[i])) * 1099511628211ull;
                    length += static_cast<std::uint64_t>(in.gcount());
                }
                out[name] = std::to_string(length) + ":" + std::to_string(digest);
            }
        }
        return out;
    }

    // ---- set-up and running steps ---------------------------------------------------------

    void perform(const Step& s) {
        const std::string& v = s.verb();
        if ((v == "drive" || v == "share") && !drivesFile_.empty()) {
            throw ScenarioError(s.line, v + " comes before drivesfile");
        } else if (v == "drivesfile") {
            if (!drivesFile_.empty()) throw ScenarioError(s.line, "drivesfile comes once");
            if (!drives_.drive('c')) drives_.mapDrive('c', freshFolder("c"), fs::DriveType::Fixed);
            drivesFile_ = work_ / "drives.map";
            std::string error;
            if (!drives_.save(drivesFile_, error)) throw Broken{"drivesfile: " + error};
            drives_.follow(drivesFile_);
        } else if (v == "pull") {
            need(s, 4);
            if (s[2] != "after") throw ScenarioError(s.line, "expected: pull L after N");
            if (drivesFile_.empty()) throw ScenarioError(s.line, "pull needs drivesfile");
            const char l = letterOf(s[1], s.line);
            if (!drives_.mappedExplicitly(l)) throw ScenarioError(s.line, "drive " + s[1] + " is not mapped");
            const std::uint64_t files = std::stoull(s[3]);
            if (files == 0) editDrivesFile([&](fs::DriveMap& m) { return m.setPresent(l, false); });
            else pulls_.push_back({l, files});
        } else if (v == "drive") {
            need(s, 3);
            char l = letterOf(s[1], s.line);
            auto type = driveType(s[2], s.line);
            drives_.mapDrive(l, freshFolder(std::string(1, l)), type, type != fs::DriveType::Removable);
        } else if (v == "share") {
            need(s, 2);
            auto root = freshFolder("share-" + std::to_string(++shares_));
            if (!drives_.mapShare(s[1], root)) throw ScenarioError(s.line, "bad share " + s[1]);
            shareRoots_[text::LCase(s[1])] = root;
        } else if (v == "install") {
            if (!drives_.drive('c')) drives_.mapDrive('c', freshFolder("c"), fs::DriveType::Fixed);
            std::string error;
            if (!frame::InstallVoxbridge(*files_, frame::dataDirectory(), error)) throw Broken{"install: " + error};
        } else if (v == "sql") {
            need(s, 2);
            if (started_) throw ScenarioError(s.line, "sql is a set-up step");
            db::runSetUpSql(settingsFile(), s[1]);
        } else if (v == "oldsql") {
            need(s, 3);
            if (started_) throw ScenarioError(s.line, "oldsql is a set-up step");
            auto file = hostOf(s[1]);
            std::filesystem::create_directories(file.parent_path());
            db::runSetUpSql(file, s[2], true);
        } else if (v == "patch") {
            need(s, 4);
            if (started_) throw ScenarioError(s.line, "patch is a set-up step");
            patch(s);
        } else if (v == "clock") {
            need(s, 3);
            ui::LocalTime t{};
            if (std::sscanf((s[1] + " " + s[2]).c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour,
                            &t.minute, &t.second) != 6)
                throw ScenarioError(s.line, "bad clock " + s[1] + " " + s[2]);
            backend_.setWallClock(t);
        } else if (v == "locale") {
            need(s, 2);
            backend_.setRegionalLocale(s[1]);
        } else if (v == "mkdir") {
            need(s, 2);
            withDrivePresent(s[1], [&] { std::filesystem::create_directories(hostOf(s[1])); });
        } else if (v == "put") {
            put(s);
        } else if (v == "readonly" || v == "hidden") {
            need(s, 2);
            withDrivePresent(s[1], [&] {
                auto attrs = files_->getAttributes(s[1]);
                if (!attrs) throw Broken{"no file " + s[1]};
                unsigned add = v == "readonly" ? fs::Attr::ReadOnly : fs::Attr::Hidden;
                if (!files_->setAttributes(s[1], *attrs | add)) throw Broken{"cannot mark " + s[1]};
            });
        } else if (v == "hold") {
            need(s, 2);
            holds_[text::LCase(s[1])] = std::make_unique<HeldFile>(hostOf(s[1]));
        } else if (v == "release") {
            need(s, 2);
            if (holds_.erase(text::LCase(s[1])) == 0) throw ScenarioError(s.line, "nothing holds " + s[1]);
        } else if ((v == "plug" || v == "unplug") && s.size() > 1 && s[1].rfind("\\\\", 0) == 0) {
            // A network share goes away and comes back.
            auto key = text::LCase(s[1]);
            auto it = shareRoots_.find(key);
            if (it == shareRoots_.end()) throw ScenarioError(s.line, "share " + s[1] + " is not mapped");
            const bool plug = v == "plug";
            if (!drivesFile_.empty()) {
                editDrivesFile([&](fs::DriveMap& m) {
                    if (plug) return m.mapShare(s[1], it->second);
                    m.unmapShare(s[1]);
                    return true;
                });
            } else if (plug) {
                drives_.mapShare(s[1], it->second);
            } else {
                drives_.unmapShare(s[1]);
            }
        } else if (v == "unplug" && s.size() > 2) {
            // The recorder is pulled between two of its files, once N more have been copied off it.
            need(s, 4);
            if (s[2] != "after") throw ScenarioError(s.line, "expected: unplug L after N");
            char l = letterOf(s[1], s.line);
            if (!drives_.drive(l)) throw ScenarioError(s.line, "drive " + s[1] + " is not mapped");
            faults_.unplugAfterCopies(drives_, l, std::stoull(s[3]));
        } else if (v == "plug" || v == "unplug") {
            need(s, 2);
            char l = letterOf(s[1], s.line);
            if (!drivesFile_.empty()) {
                if (!drives_.mappedExplicitly(l)) throw ScenarioError(s.line, "drive " + s[1] + " is not mapped");
                editDrivesFile([&](fs::DriveMap& m) { return m.setPresent(l, v == "plug"); });
            } else if (!drives_.setPresent(l, v == "plug")) {
                throw ScenarioError(s.line, "drive " + s[1] + " is not mapped");
            }
        } else if (v == "runexit") {
            need(s, 3);
            backend_.recordingStarter().exitNextStart(s[1], std::stoi(s[2]));
        } else if (v == "fail") {
            need(s, 4);
            if (s[2] != "after") throw ScenarioError(s.line, "expected: fail PATH after N");
            withDrivePresent(s[1], [&] { hostOf(s[1]); });  // a fault aimed at no place never fires
            faults_.failCopyAfter(s[1], std::stoull(s[3]));
        } else if (v == "remove") {
            need(s, 2);
            withDrivePresent(s[1], [&] {
                std::error_code ec;
                if (std::filesystem::remove_all(hostOf(s[1]), ec) == 0 || ec) throw Broken{"nothing to remove at " + s[1]};
            });
        } else if (v == "full" || v == "unfull") {
            need(s, 2);
            const auto folder = hostOf(s[1]);
            faults_.setFull(folder, v == "full");
            if (v == "full") fullFolders_.insert(folder);
            else if (fullFolders_.erase(folder) == 0) throw ScenarioError(s.line, s[1] + " is not full");
        } else if (v == "answer") {
            answer(s);
        } else if (v == "ftpserver") {
            startFtpServer(s);
        } else if (v == "ftpdrop") {
            need(s, 4);
            if (s[2] != "after") throw ScenarioError(s.line, "expected: ftpdrop HOST after N");
            ftpServer(s[1]).dropNextUploadAfter(std::stoull(s[3]));
        } else if (v == "ftpshort") {
            need(s, 4);
            if (s[2] != "after") throw ScenarioError(s.line, "expected: ftpshort HOST after N");
            ftpServer(s[1]).shortenNextUploadTo(std::stoull(s[3]));
        } else if (v == "ftpfreeze" || v == "ftpthaw") {
            need(s, 2);
            ftpEngine_->copyCommands();
            if (v == "ftpfreeze") ftpServer(s[1]).freeze();
            else ftpServer(s[1]).thaw();
        } else if (v == "ftpdropreply") {
            need(s, 3);
            ftpEngine_->copyCommands();
            const std::string command = text::UCase(s[2]);
            if (command != "RNTO" && command != "STOR" && command != "DELE")
                throw ScenarioError(s.line, "expected: ftpdropreply HOST RNTO|STOR|DELE");
            ftpServer(s[1]).dropReplyTo(command);
        } else if (v == "ftpdropbefore") {
            need(s, 3);
            ftpEngine_->copyCommands();
            const std::string command = text::UCase(s[2]);
            if (command.empty() || command.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
                throw ScenarioError(s.line, "expected: ftpdropbefore HOST COMMAND");
            ftpServer(s[1]).dropBefore(command);
        } else if (v == "ftpslow") {
            need(s, 3);
            ftpServer(s[1]).slowUploadsTo(std::stoull(s[2]));
        } else if (v == "ftpmkdir") {
            need(s, 3);
            std::filesystem::path rel(s[2]);
            for (const auto& part : rel)
                if (part == "..") throw ScenarioError(s.line, "ftpmkdir stays below the root");
            std::filesystem::create_directories(ftpServer(s[1]).root() / rel);
        } else if (v == "ftpstop") {
            need(s, 2);
            ftpEngine_->copyCommands();
            ftpServer(s[1]).stop();
        } else if (v == "args") {
            need(s, 2);
            args_ = s[1];
        } else if (v == "otherinstance") {
            // Another instance runs beside the program: it holds the single-instance lock.
            otherInstance_ = std::make_unique<sys::InstanceLock>(lockPath_);
            if (!otherInstance_->acquire()) throw Broken{"otherinstance: " + otherInstance_->error()};
        } else if (v == "start") {
            start();
        } else if (v == "kill") {
            if (!started_ || killed_ || backend_.ended()) throw ScenarioError(s.line, "kill needs a running program");
            throw ProgramKilled();
        } else if (v == "click" || v == "dblclick") {
            need(s, 2);
            ui::Control& c = controlOf(s[1]);
            programCode([&] { userAction(v == "click" ? c.userClick() : c.userDblClick(), s); });
        } else if (v == "type" || v == "set") {
            need(s, 3);
            ui::Control& c = controlOf(s[1]);
            programCode([&] { userAction(v == "type" ? c.userType(s[2]) : c.userSetText(s[2]), s); });
        } else if (v == "check") {
            need(s, 3);
            ui::Control& c = controlOf(s[1]);
            programCode([&] { userAction(c.userSetValue(std::stoi(s[2])), s); });
        } else if (v == "choose") {
            need(s, 3);
            ui::Control& c = controlOf(s[1]);
            programCode([&] { userAction(c.userChoose(s[2]), s); });
        } else if (v == "close") {
            need(s, 2);
            ui::Form& f = formOf(s[1]);
            programCode([&] { f.userClose(); });
        } else if (v == "move") {
            need(s, 3);
            auto* data = dynamic_cast<ui::Data*>(&controlOf(s[1]));
            if (!data) throw ScenarioError(s.line, s[1] + " is no data control");
            const std::string where = text::LCase(s[2]);
            ui::NavigatorButton button = where == "first"      ? ui::NavigatorButton::First
                                         : where == "previous" ? ui::NavigatorButton::Previous
                                         : where == "next"     ? ui::NavigatorButton::Next
                                         : where == "last"     ? ui::NavigatorButton::Last
                                                               : throw ScenarioError(s.line, "move takes first, previous, next or last");
            programCode([&] { userAction(data->userMove(button), s); });
        } else {
            throw ScenarioError(s.line, "unknown step " + v);
        }
    }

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
    void pullOnceTaken(const std::string& path) {
        if (path.size() < 2 || path[1] != ':') return;
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
        for (auto it = pulls_.begin(); it != pulls_.end(); ++it) {
            if (it->letter != l || --it->files > 0) continue;
            pulls_.erase(it);
            editDrivesFile([&](fs::DriveMap& m) { return m.setPresent(l, false); });
            return;
        }
    }

    // Set-up steps still write onto an unplugged recorder, as if it were filled elsewhere.
    template <class F>
    void withDrivePresent(const std::string& logical, F&& f) {
        auto parsed = fs::parseLogicalPath(logical);
        char l = parsed && parsed->kind == fs::LogicalPath::Kind::Drive ? static_cast<char>(std::tolower(parsed->letter)) : 0;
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
    void patch(const Step& s) {
        const auto file = hostOf(s[1]);
        const std::string& hex = s[3];
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        std::uint64_t at = 0;
        try {
            at = std::stoull(s[2]);
        } catch (const std::exception&) {
            throw ScenarioError(s.line, "bad offset " + s[2]);
        }
        if (ec || hex.empty() || hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
            at > size || hex.size() / 2 > size - at)
            throw ScenarioError(s.line, "patch takes a file, an offset inside it and bytes in hexadecimal");
        std::string bytes;
        for (std::size_t i = 0; i < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(at));
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f) throw Broken{"patch: " + file.string()};
    }

    void put(const Step& s) {
        need(s, 4);
        const std::string& path = s[1];
        const std::string& how = s[2];
        withDrivePresent(path, [&] {
            auto host = hostOf(path);
            if (how == "text") {
                writeHost(host, unescapeLineBreaks(s[3]));
            } else if (how == "cp1252") {
                writeHost(host, text::Utf8ToCp1252(unescapeLineBreaks(s[3])));
            } else if (how == "bytes") {
                writeHost(host, std::string(std::stoull(s[3]), '\0'));
            } else if (how == "fixture") {
                auto from = options_.fixtures / s[3];
                std::ifstream in(from, std::ios::binary);
                if (!in) throw Broken{"no fixture " + from.string()};
                std::ostringstream bytes;
                bytes << in.rdbuf();
                writeHost(host, bytes.str());
            } else if (how == "dss") {
                makeDss(host, s);
            } else if (how == "wav") {
                makeWav(host, s);
            } else {
                throw ScenarioError(s.line, "put takes text, cp1252, bytes, fixture, dss or wav");
            }
        });
    }

    void makeDss(const std::filesystem::path& host, const Step& s) {
        std::filesystem::create_directories(host.parent_path());
        std::string cmd = "python3 '" + (options_.fixtures / "make_dss.py").string() + "' --seconds " + s[3];
        bool workOffset = false, excOffset = false;
        for (size_t i = 4; i < s.size(); ++i) {
            const std::string& w = s[i];
            if (w == "sp" || w == "lp") {
                cmd += " --mode " + w;
                continue;
            }
            auto eq = w.find('=');
            if (eq == std::string::npos || eq == 0) throw ScenarioError(s.line, "expected OPTION=VALUE: " + w);
            std::string key = w.substr(0, eq), value = w.substr(eq + 1);
            for (char c : key + value)
                if (c == '\'' ) throw ScenarioError(s.line, "a quote in a dss option");
            if (key == "work-type-offset") workOffset = true;
            if (key == "exc-asg-offset") excOffset = true;
            if (key == "work-type" && !workOffset) {
                cmd += " --work-type-offset " + std::to_string(audio::kDssHeaderLayout.worktype.offset);
                workOffset = true;
            }
            if (key == "exc-asg" && !excOffset) {
                cmd += " --exc-asg-offset " + std::to_string(audio::kDssHeaderLayout.excAsg.offset);
                excOffset = true;
            }
            cmd += " --" + key + " '" + value + "'";
        }
        cmd += " '" + host.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) throw Broken{"the DSS generator failed"};
    }

    // A silent 16-bit mono PCM WAV of SECONDS (fractions allowed) at RATE Hz (default 8000).
    void makeWav(const std::filesystem::path& host, const Step& s) {
        double seconds = 0;
        int rate = 8000;
        try {
            seconds = std::stod(s[3]);
            if (s.size() > 4) rate = std::stoi(s[4]);
        } catch (const std::exception&) {
            throw ScenarioError(s.line, "expected: put PATH wav SECONDS [RATE]");
        }
        if (seconds < 0 || rate <= 0) throw ScenarioError(s.line, "expected: put PATH wav SECONDS [RATE]");
        std::filesystem::create_directories(host.parent_path());
        std::error_code ec;
        std::filesystem::remove(host, ec);
        audio::WavWriter writer(host, rate);
        auto total = static_cast<std::uint64_t>(std::llround(seconds * rate));
        std::vector<std::int16_t> silence(4096, 0);
        bool ok = writer.open();
        for (std::uint64_t left = total; ok && left > 0;) {
            auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, silence.size()));
            ok = writer.write(silence.data(), n);
            left -= n;
        }
        if (!ok || writer.commit() != audio::WavWriter::Result::Ok) throw Broken{"cannot write " + host.string()};
    }

    void answer(const Step& s) {
        need(s, 3);
        const std::string& title = s[1];
        bool once = false;
        ui::Millis after = 0;
        size_t i = 2;
        std::optional<std::string> input;
        std::string button = s[i];
        if (button == "text") {
            need(s, 4);
            input = s[3];
            i = 4;
        } else {
            i = 3;
        }
        for (; i < s.size(); ++i) {
            if (s[i] == "once") {
                once = true;
            } else if (s[i] == "after" && i + 1 < s.size()) {
                after = parseDuration(s[++i], s.line);
            } else {
                throw ScenarioError(s.line, "unexpected word " + s[i]);
            }
        }
        try {
            if (input)
                backend_.script().answerInput(title, *input, once, after);
            else
                backend_.script().answer(title, button, once, after);
        } catch (const std::invalid_argument&) {
            throw ScenarioError(s.line, "unknown button " + button);
        }
    }

    void start() {
        if (started_ && !killed_) throw ScenarioError(line_, "the program is started already");
        started_ = true;
        killed_ = false;
        beforeStart_ = driveContents();
        std::filesystem::path host;
        if (auto h = files_->hostPath(frame::folders::SettingsDatabase)) host = *h;
        secrets_ = std::make_unique<sys::SecretBox>(work_ / "key" / "secret.key");
        try {
            database_ = db::Database::open(host, secrets_.get());
            database_->validate();
        } catch (const db::Error& e) {
            // As the real start: a clear box, then the end; nothing written.
            programCode([&] {
                app_->dialogs().msgBox(std::string("The settings database cannot be used.\n") + e.what(),
                                       ui::Buttons::OK, ui::Icon::Critical, "Voxbridge");
                app_->endProgram();
            });
            return;
        }
        // A crash asked for counts the program's own file changes only.
        faults_.armCrash(options_.crashAtChange);
        program_ = std::make_unique<frame::Program>(*app_, *files_, *database_);
        program_->commandLine = args_;
        program_->ftpEngine = ftpEngine_;
        assembly::AddSubsystems(*program_);
        programCode([&] { assembly::StartProgram(*program_); });
        // From here on time passes only as the scenario's waits let it.
        backend_.setHorizon(backend_.monotonicMs(), [this] {
            if (!runStepsUntilWait()) throw ScenarioDone();
        });
    }

    // ---- expectations ---------------------------------------------------------------------

    bool expect(const Step& s, std::string& found) {
        need(s, 2);
        const std::string& what = s[1];
        if (what == "file") return expectFile(s, found);
        if (what == "nofile") {
            need(s, 3);
            auto m = matching(s[2]);
            found = m.empty() ? "" : "found " + m.front();
            return m.empty();
        }
        if (what == "empty") {
            need(s, 3);
            auto names = files_->listFiles(s[2], "*.*", fs::Attr::Hidden | fs::Attr::System);
            found = !names ? "no such folder" : names->empty() ? "" : "holds " + names->front();
            return names && names->empty();
        }
        if (what == "folder" || what == "nofolder") {
            need(s, 3);
            bool there = files_->folderExists(s[2]);
            found = there ? "it exists" : "it does not exist";
            return there == (what == "folder");
        }
        if (what == "status") {
            need(s, 3);
            std::string now = controlOf("frmMain.lblShapeMessage").displayText();
            found = "status reads \"" + now + "\"";
            return now == s[2];
        }
        if (what == "text") {
            need(s, 4);
            std::string now;
            if (s[2].find('.') == std::string::npos)
                now = formOf(s[2]).caption();
            else
                now = controlOf(s[2]).displayText();
            found = "it reads \"" + now + "\"";
            return now == unescapeLineBreaks(s[3]);
        }
        if (what == "visible" || what == "enabled") {
            need(s, 4);
            ui::Control& c = controlOf(s[2]);
            // Visible means the user can see it: on a shown window too.
            bool now = what == "visible" ? c.effectiveVisible() && c.form().isShown() : c.effectiveEnabled();
            found = std::string("it is ") + (now ? "" : "not ") + what;
            return now == (s[3] == "1");
        }
        if (what == "box" || what == "nobox") {
            need(s, 3);
            std::optional<std::string> textWanted;
            if (s.size() > 3) textWanted = unescapeLineBreaks(s[3]);
            bool seen = false;
            for (const auto& b : backend_.shownBoxes())
                if ((s[2] == "*" || b.title == s[2]) && (!textWanted || b.text == *textWanted)) seen = true;
            found = seen ? "such a box was shown" : "no such box was shown";
            if (!seen && what == "box" && !backend_.shownBoxes().empty())
                found += " (last: \"" + backend_.shownBoxes().back().title + "\" \"" + backend_.shownBoxes().back().text + "\")";
            return seen == (what == "box");
        }
        if (what == "sql") {
            need(s, 4);
            auto value = db::queryFirstValue(settingsFile(), s[2]);
            found = value ? "it is \"" + *value + "\"" : "no row";
            return value && *value == s[3];
        }
        if (what == "unchanged") {
            auto now = driveContents();
            found = "";
            for (const auto& [path, content] : now) {
                auto was = beforeStart_.find(path);
                if (was == beforeStart_.end()) found = "made " + path;
                else if (was->second != content) found = "changed " + path;
                if (!found.empty()) return false;
            }
            for (const auto& entry : beforeStart_)
                if (!now.count(entry.first)) {
                    found = "removed " + entry.first;
                    return false;
                }
            return true;
        }
        if (what == "ended" || what == "running") {
            bool ended = backend_.ended() || killed_;
            found = ended ? "the program has ended" : "the program is running";
            return ended == (what == "ended");
        }
        if (what == "transcript") {
            need(s, 3);
            ftpEngine_->copyCommands();
            for (const auto& line : backend_.transcript().lines())
                if (fs::matchesWildcard("*" + s[2] + "*", line)) return true;
            found = "no transcript line matches";
            return false;
        }
        if (what == "notranscript") {
            need(s, 3);
            ftpEngine_->copyCommands();
            for (const auto& line : backend_.transcript().lines())
                if (fs::matchesWildcard("*" + s[2] + "*", line)) {
                    found = "the line " + line;
                    return false;
                }
            return true;
        }
        if (what == "ftpfile") {
            need(s, 4);
            std::vector<std::string> hosts;
            for (const auto& p : ftpMatching(s[2], s[3])) hosts.push_back(p.string());
            return expectFiles(s, 4, hosts, [](const std::string& h) { return std::filesystem::path(h); }, found);
        }
        if (what == "noftpfile") {
            need(s, 4);
            auto m = ftpMatching(s[2], s[3]);
            found = m.empty() ? "" : "found " + m.front().filename().string();
            return m.empty();
        }
        if (what == "line" || what == "lines") return expectLines(s, found);
        throw ScenarioError(s.line, "unknown expectation " + what);
    }

    // `expect line PATH N "TEXT"`: line N (from 1) read as Windows-1252, without its line end;
    // `expect lines PATH N`: exactly N lines, each ended by CR LF.
    bool expectLines(const Step& s, std::string& found) {
        need(s, s[1] == "line" ? 5 : 4);
        auto bytes = files_->readWholeFile(s[2]);
        if (!bytes) {
            found = "no such file";
            return false;
        }
        std::vector<std::string> lines;
        bool allCrLf = true;
        std::size_t at = 0;
        while (at < bytes->size()) {
            auto lf = bytes->find('\n', at);
            std::size_t end = lf == std::string::npos ? bytes->size() : lf;
            bool crlf = lf != std::string::npos && end > at && (*bytes)[end - 1] == '\r';
            allCrLf = allCrLf && crlf;
            lines.push_back(bytes->substr(at, crlf ? end - 1 - at : end - at));
            at = lf == std::string::npos ? bytes->size() : lf + 1;
        }
        long n = 0;
        try {
            n = std::stol(s[3]);
        } catch (const std::exception&) {
            throw ScenarioError(s.line, "expected a line number: " + s[3]);
        }
        if (s[1] == "lines") {
            found = "it has " + std::to_string(lines.size()) + " lines" + (allCrLf ? "" : ", not all ended by CR LF");
            return allCrLf && static_cast<long>(lines.size()) == n;
        }
        if (n < 1 || n > static_cast<long>(lines.size())) {
            found = "it has " + std::to_string(lines.size()) + " lines";
            return false;
        }
        std::string line = text::Cp1252ToUtf8(lines[static_cast<std::size_t>(n - 1)]);
        found = "line " + std::to_string(n) + " reads \"" + line + "\"";
        return line == s[4];
    }

    bool expectFile(const Step& s, std::string& found) {
        need(s, 3);
        return expectFiles(s, 3, matching(s[2]), [this](const std::string& f) { return hostOf(f); }, found);
    }

    // The checks of `expect file` and `expect ftpfile` from word `first` on, over the matched files.
    template <class HostOf>
    bool expectFiles(const Step& s, size_t first, const std::vector<std::string>& m, HostOf hostOfFile,
                     std::string& found) {
        std::optional<size_t> count;
        std::optional<std::uint64_t> size;
        std::optional<std::string> same;
        std::optional<int> rate;
        for (size_t i = first; i + 1 < s.size() + 1; i += 2) {
            if (i + 1 >= s.size()) throw ScenarioError(s.line, "expected a value after " + s[i]);
            if (s[i] == "count") count = std::stoul(s[i + 1]);
            else if (s[i] == "size") size = std::stoull(s[i + 1]);
            else if (s[i] == "same") same = s[i + 1];
            else if (s[i] == "wav") rate = std::stoi(s[i + 1]);
            else throw ScenarioError(s.line, "unknown word " + s[i]);
        }
        if (count ? m.size() != *count : m.empty()) {
            found = "found " + std::to_string(m.size()) + " file(s)";
            for (size_t i = 0; i < m.size() && i < 3; ++i) found += (i ? ", " : ": ") + m[i];
            return false;
        }
        std::string sameBytes;
        if (same) {
            std::filesystem::path from = same->find(':') != std::string::npos || same->rfind("\\\\", 0) == 0
                                             ? hostOf(*same)
                                             : options_.fixtures / *same;
            std::ifstream in(from, std::ios::binary);
            if (!in) throw Broken{"no such file to compare: " + *same};
            std::ostringstream b;
            b << in.rdbuf();
            sameBytes = b.str();
        }
        for (const auto& file : m) {
            if (size) {
                std::error_code ec;
                auto len = std::filesystem::file_size(hostOfFile(file), ec);
                if (ec || len != *size) {
                    found = file + " has " + (ec ? std::string("no") : std::to_string(len)) + " bytes";
                    return false;
                }
            }
            if (same) {
                std::ifstream in(hostOfFile(file), std::ios::binary);
                std::ostringstream b;
                b << in.rdbuf();
                if (b.str() != sameBytes) {
                    found = file + " holds other bytes";
                    return false;
                }
            }
            if (rate) {
                auto facts = audio::readWavFacts(hostOfFile(file));
                if (!facts || !facts->isPcm() || static_cast<int>(facts->sampleRate) != *rate) {
                    found = file + (facts ? " is at " + std::to_string(facts->sampleRate) + " Hz" : " is no WAV file");
                    return false;
                }
            }
        }
        return true;
    }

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
    std::map<std::string, std::string> beforeStart_;  // what the drives held at the start
    std::map<std::string, std::filesystem::path> shareRoots_;  // by lower-cased prefix
    std::filesystem::path drivesFile_;  // the drive map's file, once drivesfile made it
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
};

}  // namespace

RunOutcome runScenario(const std::vector<Step>& steps, const RunOptions& options, std::ostream& out) {
    RunOptions o = options;
    if (o.fixtures.empty()) o.fixtures = defaultFixturesFolder();
    // It outlives the run, so that the file changes of the program's end are counted too.
    faults::FileFaults faults;
    RunOutcome outcome;
    {
        Run run(o, faults, out);
        outcome = run.run(steps);
    }
    outcome.fileChanges = faults.changes();
    return outcome;
}

RunOutcome runScenarioText(const std::string& text, const RunOptions& options, std::ostream& out) {
    std::vector<Step> steps;
    try {
        steps = parseScenario(text);
    } catch (const ScenarioError& e) {
        out << "FAIL " << e.what() << "\n0 passed, 0 failed\n";
        RunOutcome broken;
        broken.broken = true;
        return broken;
    }
    return runScenario(steps, options, out);
}

}  // namespace vb::scenario
