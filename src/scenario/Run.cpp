/*
 * Carries out a scenario's steps against a program living in the same process, on a headless
 * backend with virtual time. run() alternates between runStepsUntilWait(), which performs steps up
 * to a wait, and letTimePass(), which lets the clock reach the horizon that wait set. Once the
 * program is started, its own waits can re-enter the step loop through the horizon callback, so
 * steps may run deep inside program code; both ways in share next_, line_ and the horizon.
 * Exceptions unwind from there: ScenarioDone ends the run, while ProgramKilled replaces the
 * program's objects and the remaining steps go on.
 */
#include "scenario/Run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "assembly/Assemble.h"
#include "assembly/Transcribe.h"
#include "frame/Installation.h"
#include "frame/StartUpFailure.h"
#include "platform/db/Error.h"
#include "platform/fs/Wildcard.h"
#include "platform/text/BasicText.h"
#include "platform/ui/DbDataSource.h"

namespace vb::scenario {

// The order of construction matters: files_ works on drives_, fileSource_ on files_, and
// makeProgramSide() hands fileSource_ to the application, so it comes last.
Run::Run(const RunOptions& options, faults::FileFaults& faults, std::ostream& out)
    : options_(options), faults_(faults), out_(out) {
    // A folder the caller named is left in place after the run; one made here is marked as the
    // run's own, and the destructor removes it.
    if (options.workFolder.empty()) {
        std::random_device rd;
        work_ =
            std::filesystem::temp_directory_path() / ("vbscenario-" + std::to_string(rd()) + std::to_string(getpid()));
        ownWork_ = true;
    } else {
        work_ = options.workFolder;
    }
    std::filesystem::create_directories(work_);
    lockPath_ = work_ / "voxbridge.lock";
    // Points the lock at this run's work folder. The environment belongs to the whole process, so
    // the Run constructed last decides the value.
    setenv("VOXBRIDGE_LOCK", lockPath_.c_str(), 1);
    files_ = std::make_unique<fs::FileSystem>(drives_);
    files_->setObserver([this](const fs::FileEvent& e) {
        backend_.transcript().add(e.kind == fs::FileEvent::Kind::Created ? "file+" : "file-", e.path);
        // Deletions also count towards a pull, which takes a drive away after a given number of
        // files have gone off it.
        if (e.kind == fs::FileEvent::Kind::Deleted) pullOnceTaken(e.path);
    });
    fileSource_ = std::make_unique<ui::FsFileSource>(*files_);
    makeProgramSide();
}

Run::~Run() {
    // faults_ belongs to the caller and outlives this run, so its marks must be taken back here.
    for (const auto& folder : fullFolders_) faults_.setFull(folder, false);
    holds_.clear();
    endProgramSide();
    ftpServers_.clear();
    if (ownWork_) {
        std::error_code ec;
        // Entries may lack owner rights, and a folder without them cannot be emptied. Each gets
        // them before the iterator moves on, so that the iterator can then descend into a folder
        // it has just opened up.
        for (auto it = std::filesystem::recursive_directory_iterator(work_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(work_, ec);
    }
}

RunOutcome Run::run(const std::vector<Step>& steps) {
    steps_ = &steps;
    // `more` stays true only after a kill. next_ already points past the kill step by then, so the
    // next turn resumes with the step after it.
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
    // The step callback is taken away first, then the last server commands are drained, since the
    // outcome's transcript is a copy and would lack anything added later.
    backend_.setHorizon(std::nullopt, {});
    ftpEngine_->copyCommands();
    drainFtpLogs();
    outcome_.transcript = backend_.transcript().str();
    out_ << outcome_.passed << " passed, " << outcome_.failed << " failed\n";
    return outcome_;
}

void Run::need(const Step& s, size_t words) const {
    if (s.size() < words) throw ScenarioError(s.line, "too few words for " + s.verb());
}

// Words that are empty or hold a space are put in quotes, so the message shows where each word
// ends: `type Main.Name "a b"`.
std::string Run::describe(const Step& s) {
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

std::filesystem::path Run::hostOf(const std::string& logical) {
    auto p = files_->hostPath(logical);
    if (!p) throw Broken{"no such place: " + logical};
    return *p;
}

std::filesystem::path Run::freshFolder(const std::string& what) {
    auto p = work_ / "drives" / what;
    std::filesystem::create_directories(p);
    return p;
}

fs::DriveType Run::driveType(const std::string& word, int line) {
    if (word == "fixed") return fs::DriveType::Fixed;
    if (word == "removable") return fs::DriveType::Removable;
    if (word == "network") return fs::DriveType::Network;
    if (word == "cdrom") return fs::DriveType::CdRom;
    throw ScenarioError(line, "unknown drive type " + word);
}

char Run::letterOf(const std::string& word, int line) {
    // The cast matters for bytes above 127: isalpha() and tolower() are undefined for negative
    // values. "E" and "e" both give 'e'.
    if (word.size() != 1 || !std::isalpha(static_cast<unsigned char>(word[0])))
        throw ScenarioError(line, "not a drive letter: " + word);
    return static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
}

std::filesystem::path Run::settingsFile() { return hostOf(frame::folders::SettingsDatabase); }

std::vector<std::string> Run::matching(const std::string& pattern) {
    auto cut = pattern.find_last_of("\\/");
    if (cut == std::string::npos) throw ScenarioError(line_, "a pattern needs a folder: " + pattern);
    std::string folder = pattern.substr(0, cut);
    // For "C:\*.dss" the cut leaves "C:", which lacks the root's backslash, so it is put back.
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    std::string name = pattern.substr(cut + 1);
    auto names = files_->listFiles(folder, name, fs::Attr::Hidden | fs::Attr::System);
    std::vector<std::string> out;
    // A folder that cannot be listed counts as holding no match, not as an error.
    if (!names) return out;
    // A root already ends in a backslash; another folder needs one before the file name.
    std::string base = folder.back() == '\\' ? folder : folder + "\\";
    for (auto& n : *names) out.push_back(base + n);
    return out;
}

ui::Control& Run::controlOf(const std::string& dotted) {
    auto dot = dotted.find('.');
    if (dot == std::string::npos) throw ScenarioError(line_, "expected FORM.CONTROL: " + dotted);
    ui::Form* form = app_->form(dotted.substr(0, dot));
    if (!form) throw Broken{"the program has no window " + dotted.substr(0, dot) + " (not built yet?)"};
    ui::Control* c = form->control(dotted.substr(dot + 1));
    if (!c) throw Broken{"window " + form->name() + " has no control " + dotted.substr(dot + 1)};
    return *c;
}

ui::Form& Run::formOf(const std::string& name) {
    ui::Form* form = app_->form(name);
    if (!form) throw Broken{"the program has no window " + name + " (not built yet?)"};
    return *form;
}

void Run::userAction(const ui::UserResult& r, const Step& s) {
    if (!r) throw Broken{describe(s) + ": refused: " + r.reason};
}

// Called by the constructor and again after each kill, so whatever it builds must depend only on
// members that outlast the program: backend_, fileSource_ and ftpServers_.
void Run::makeProgramSide() {
    app_ = std::make_unique<ui::Application>(backend_);
    app_->setFileSource(fileSource_.get());
    app_->setDataSourceFactory([this](ui::Form&, const std::string&) -> std::unique_ptr<ui::DataSource> {
        // The factory is registered before start() opens the database, so it has to look at
        // database_ on each call and gives no source until then.
        if (!database_) return nullptr;
        return std::make_unique<ui::DbDataSource>(*database_);
    });
    watcher_ = assembly::transcribeProgram(*app_, backend_.transcript());
    // The engine's time-outs run on virtual time, as the program's own waits do.
    ftp::CurlEngineOptions ftpOptions;
    ftpOptions.clock = [this] { return static_cast<std::int64_t>(backend_.monotonicMs()); };
    curlEngine_ = std::make_unique<ftp::CurlEngine>(ftpOptions);
    // The servers outlast a kill but the new engine knows none of them, so their routes are set
    // again. On the first call the map is still empty.
    for (const auto& [key, entry] : ftpServers_) curlEngine_->route({entry.host, "127.0.0.1", entry.server->port()});
    // The callbacks read the run's state when called, so a server started later is found too. A
    // host without an entry counts as not answering.
    ftpEngine_ = std::make_shared<ScenarioFtpEngine>(
        *curlEngine_, [this] { return backend_.monotonicMs(); }, [this] { drainFtpLogs(); },
        [this](const std::string& host) {
            auto it = ftpServers_.find(text::LCase(host));
            return it != ftpServers_.end() && it->second.server->answers();
        });
}

// Users go before what they use. The program holds references to the application and the database
// and a share of ftpEngine_, so it must go before that engine can be destroyed, and ftpEngine_ in
// turn refers to curlEngine_. The database goes last because the application's data sources refer
// to it.
void Run::endProgramSide() {
    watcher_.reset();
    program_.reset();
    ftpEngine_.reset();
    curlEngine_.reset();
    app_.reset();
    database_.reset();
}

// The commands sent so far are drained while the old engine still exists. secrets_ goes only after
// endProgramSide(), because the database was opened with a pointer to it. backend_ is kept, so the
// transcript runs on across the kill.
void Run::killProgram() {
    ftpEngine_->copyCommands();
    drainFtpLogs();
    endProgramSide();
    secrets_.reset();
    makeProgramSide();
    killed_ = true;
}

FtpServerProcess& Run::ftpServer(const std::string& host) {
    auto it = ftpServers_.find(text::LCase(host));
    if (it == ftpServers_.end()) throw ScenarioError(line_, "no ftpserver " + host);
    return *it->second.server;
}

// Within one drain the commands are grouped by server in the order of the map's keys, so the
// transcript does not tell which of two servers was spoken to first.
void Run::drainFtpLogs() {
    for (auto& [key, entry] : ftpServers_)
        for (const auto& command : entry.server->newCommands())
            backend_.transcript().add("ftp", entry.host + " " + command);
}

void Run::startFtpServer(const Step& s) {
    need(s, 4);
    const std::string& host = s[1];
    auto key = text::LCase(host);
    if (ftpServers_.count(key)) throw ScenarioError(s.line, "ftpserver " + host + " runs already");
    // The number is the map's size plus one: with one server entered, the next gets "ftp-2".
    std::string folder = "ftp-" + std::to_string(ftpServers_.size() + 1);
    FtpServerSettings settings{s[2], s[3], work_ / folder / "root", work_ / folder / "state"};
    // `namelimit` also takes the word after it, stepping `i` on. As the last word it has no number
    // and ends up as an unexpected word.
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
        else if (s[i] == "autorename") settings.autoRename = true;
        else if (s[i] == "noreplace") settings.noReplace = true;
        else if (s[i] == "nodelete") settings.noDelete = true;
        else if (s[i] == "unix7" || s[i] == "dos") settings.listing = s[i];
        else if (s[i] == "namelimit" && i + 1 < s.size()) settings.nameLimit = parseIntCount(s, ++i);
        else throw ScenarioError(s.line, "unexpected word " + s[i]);
    }
    std::unique_ptr<FtpServerProcess> server;
    try {
        server = std::make_unique<FtpServerProcess>(settings);
    } catch (const std::exception& e) {
        throw Broken{std::string("ftpserver: ") + e.what()};
    }
    // The port is known only once the server process exists, so the route comes after it. The map
    // entry lets makeProgramSide() set the same route again after a kill.
    curlEngine_->route({host, "127.0.0.1", server->port()});
    ftpServers_[key] = FtpServerEntry{host, std::move(server)};
}

std::vector<std::filesystem::path> Run::ftpMatching(const std::string& host, const std::string& pattern) {
    ftpEngine_->copyCommands();
    auto root = ftpServer(host).root();
    auto cut = pattern.rfind('/');
    std::filesystem::path folder = cut == std::string::npos ? root : root / pattern.substr(0, cut);
    std::string name = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file() && fs::matchesWildcard(name, e.path().filename().string())) out.push_back(e.path());
    // Directory order is unspecified, so sorting makes the result the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

bool Run::runStepsUntilWait() {
    while (next_ < steps_->size()) {
        // next_ moves on before the step runs. perform() may come back into this function through
        // one of the program's waits, and neither that inner loop nor the one resumed after a kill
        // may run the same step again.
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
                // An ended program has no time left to pass, so its waits are skipped and the
                // following steps run at once.
                if (backend_.ended()) continue;
                // Counted from the present moment: a wait of 2000 ms met at 5000 puts the horizon
                // at 7000.
                backend_.extendHorizon(backend_.monotonicMs() + ms);
                return true;
            } else {
                perform(step);
                // A wait met inside the step (in one of the program's own pauses) moved the
                // horizon on: let that time pass before the steps after the wait.
                if (started_ && !backend_.ended() && backend_.horizon() && backend_.monotonicMs() < *backend_.horizon())
                    return true;
            }
        } catch (const Broken& b) {
            // A step that cannot be carried out sets `broken` and ends the run without raising the
            // failed count, whereas a failed expectation is counted and the steps go on.
            out_ << "FAIL line " << step.line << ": " << b.what << "\n";
            outcome_.broken = true;
            throw ScenarioDone();
        } catch (const ui::headless::UnexpectedDialog& d) {
            unexpectedBox(step.line, d);
            throw ScenarioDone();
        } catch (const ui::headless::ProgramEnded&) {
            // The program ended inside the step; later steps see it ended.
        } catch (const ScenarioDone&) {
            // Comes from a pass of this loop, or the horizon callback, deeper in the stack, which
            // has already settled how the run ends; it travels on to run() without a second
            // report.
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

void Run::unexpectedBox(int line, const ui::headless::UnexpectedDialog& d) {
    out_ << "FAIL line " << line << ": unexpected box \"" << d.title() << "\": \"" << d.text() << "\"\n";
    ++outcome_.failed;
}

void Run::letTimePass() {
    try {
        // The horizon is read afresh on each turn, since steps run by the callback during the wait
        // may have moved it on.
        while (!backend_.ended() && backend_.horizon() && backend_.monotonicMs() < *backend_.horizon())
            backend_.waitUntil(*backend_.horizon());
    } catch (const ui::headless::ProgramEnded&) {
        // No more time passes for an ended program; the steps after it find it ended.
    } catch (const ui::headless::UnexpectedDialog& d) {
        // No step is at hand here, so the box is reported at the line of the step begun last.
        unexpectedBox(line_, d);
        throw ScenarioDone();
    }
}

std::map<std::string, std::string> Run::driveStamps() {
    std::map<std::string, std::string> out;
    std::error_code ec;
    const auto root = work_ / "drives";
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Names are relative to the drives' root, so stamps taken at different times compare by
        // key.
        const std::string name = std::filesystem::relative(it->path(), root, ec).string();
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) {
            // The entry may vanish between the listing and lstat(); it is still recorded, under a
            // stamp no existing file can have.
            out[name] = "gone";
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // A folder's own times move whenever an entry is added or removed, so none of them is
            // recorded. The trailing "/" keeps a folder apart from a file of the same name.
            out[name + "/"] = "";
            continue;
        }
        // What tells the bytes changed: a write moves the modification time, a replacement
        // brings another inode. Marks and permissions (the settings file made owner-only as it
        // is opened) are no change of what the file holds.
        std::string stamp = std::to_string(st.st_mode & S_IFMT) + ":" + std::to_string(st.st_size) + ":" +
                            std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
                            std::to_string(st.st_mtim.tv_nsec);
        if (S_ISLNK(st.st_mode)) stamp += ":" + std::filesystem::read_symlink(it->path(), ec).string();
        out[name] = stamp;
    }
    return out;
}

void Run::start() {
    // started_ stays true through a kill, so killed_ is what allows a second start.
    if (started_ && !killed_) throw ScenarioError(line_, "the program is started already");
    started_ = true;
    killed_ = false;
    // Taken before the database is opened, so that changes made by the opening itself show against
    // these stamps too.
    beforeStart_ = driveStamps();
    std::filesystem::path host;
    if (auto h = frame::SettingsDatabaseHost(*files_)) host = *h;
    // Made before the database, which receives a bare pointer to it and must not outlive it.
    secrets_ = std::make_unique<sys::SecretBox>(work_ / "key" / "secret.key");
    try {
        database_ = db::Database::open(host, secrets_.get());
        // Set before validate(), so that any write attempted there is already refused.
        if (settingsReadOnly_) database_->failWrites(true);
        database_->validate();
    } catch (const db::Error& e) {
        // As the real start: a clear box, then the end; nothing written.
        programCode([&] {
            app_->dialogs().msgBox(frame::StartUpFailureText(frame::SettingsStartUpReason(e)), ui::Buttons::OK,
                                   ui::Icon::Critical, frame::StartUpFailureTitle);
            app_->endProgram();
        });
        // program_ stays null while started_ is true, so the steps that follow meet a started
        // program that has ended.
        return;
    }
    // A crash asked for counts the program's own file changes only.
    faults_.armCrash(options_.crashAtChange);
    // The command line and the FTP engine are set before the subsystems are added and the program
    // starts, so both can already use them.
    program_ = std::make_unique<frame::Program>(*app_, *files_, *database_);
    program_->commandLine = args_;
    program_->ftpEngine = ftpEngine_;
    assembly::AddSubsystems(*program_);
    programCode([&] { assembly::StartProgram(*program_); });
    // From here on time passes only as the scenario's waits let it.
    backend_.setHorizon(backend_.monotonicMs(), [this] {
        // The horizon starts at the present moment, so no time passes until a wait extends it.
        // When the steps run out inside one of the program's waits, throwing is the way out of the
        // program's code and back to run().
        if (!runStepsUntilWait()) throw ScenarioDone();
    });
}

}  // namespace vb::scenario
