// The set-up and user steps of a scenario: a table from the step's word to its handler.
#include "scenario/Run.h"

#include <cstdint>
#include <cstdio>

#include "frame/Installation.h"
#include "platform/db/SetUpSql.h"
#include "platform/fs/LogicalPath.h"
#include "platform/text/BasicText.h"
#include "platform/ui/Data.h"

namespace vb::scenario {

// Finds the handler by the step's first word, matched exactly and with regard to case. The table
// is built on the first call and shared by later ones. Where two words name one handler, such as
// `full` and `unfull`, the handler reads s.verb() again to tell them apart.
void Run::perform(const Step& s) {
    using Handler = void (Run::*)(const Step&);
    static const std::map<std::string, Handler> handlers = {
        {"drivesfile", &Run::stepDrivesfile},
        {"pull", &Run::stepPull},
        {"drive", &Run::stepDrive},
        {"share", &Run::stepShare},
        {"install", &Run::stepInstall},
        {"sql", &Run::stepSql},
        {"oldsql", &Run::stepOldsql},
        {"patch", &Run::stepPatch},
        {"clock", &Run::stepClock},
        {"locale", &Run::stepLocale},
        {"mkdir", &Run::stepMkdir},
        {"put", &Run::stepPut},
        {"readonly", &Run::stepMark},
        {"hidden", &Run::stepMark},
        {"link", &Run::stepLink},
        {"hold", &Run::stepHold},
        {"release", &Run::stepRelease},
        {"plug", &Run::stepPlug},
        {"unplug", &Run::stepPlug},
        {"runexit", &Run::stepRunexit},
        {"fail", &Run::stepFail},
        {"remove", &Run::stepRemove},
        {"full", &Run::stepFull},
        {"unfull", &Run::stepFull},
        {"settings", &Run::stepSettings},
        {"answer", &Run::stepAnswer},
        {"ftpserver", &Run::stepFtpserver},
        {"ftpdrop", &Run::stepFtpdrop},
        {"ftpshort", &Run::stepFtpshort},
        {"ftpfreeze", &Run::stepFreezeOrThaw},
        {"ftpthaw", &Run::stepFreezeOrThaw},
        {"ftpdropreply", &Run::stepFtpdropreply},
        {"ftpdropbefore", &Run::stepFtpdropbefore},
        {"ftpslow", &Run::stepFtpslow},
        {"ftpmkdir", &Run::stepFtpmkdir},
        {"ftpstop", &Run::stepFtpstop},
        {"args", &Run::stepArgs},
        {"otherinstance", &Run::stepOtherinstance},
        {"start", &Run::stepStart},
        {"kill", &Run::stepKill},
        {"click", &Run::stepClick},
        {"dblclick", &Run::stepClick},
        {"type", &Run::stepType},
        {"set", &Run::stepType},
        {"check", &Run::stepCheck},
        {"choose", &Run::stepChoose},
        {"close", &Run::stepClose},
        {"move", &Run::stepMove},
    };
    auto it = handlers.find(s.verb());
    if (it == handlers.end()) throw ScenarioError(s.line, "unknown step " + s.verb());
    (this->*it->second)(s);
}

// Moves the drive map into a file that drives_ then follows. From here on a non-empty drivesFile_
// changes how other steps work: `drive` and `share` are refused, `pull` becomes possible, and
// plugging goes through editDrivesFile instead of changing drives_ directly.
void Run::stepDrivesfile(const Step& s) {
    if (!drivesFile_.empty()) throw ScenarioError(s.line, "drivesfile comes once");
    if (!drives_.drive('c')) drives_.mapDrive('c', freshFolder("c"), fs::DriveType::Fixed);
    drivesFile_ = work_ / "drives.map";
    std::string error;
    // The map is saved before it is followed, so the file already holds the drives set up so far.
    if (!drives_.save(drivesFile_, error)) throw Broken{"drivesfile: " + error};
    drives_.follow(drivesFile_);
}

void Run::stepPull(const Step& s) {
    need(s, 4);
    if (s[2] != "after") throw ScenarioError(s.line, "expected: pull L after N");
    if (drivesFile_.empty()) throw ScenarioError(s.line, "pull needs drivesfile");
    const char l = letterOf(s[1], s.line);
    if (!drives_.mappedExplicitly(l)) throw ScenarioError(s.line, "drive " + s[1] + " is not mapped");
    const std::uint64_t files = parseCount(s, 3);
    // A count of 0 takes the drive away at once. Any other count is queued for pullOnceTaken,
    // which therefore starts from at least 1.
    if (files == 0) editDrivesFile([&](fs::DriveMap& m) { return m.setPresent(l, false); });
    else pulls_.push_back({l, files});
}

void Run::stepDrive(const Step& s) {
    const std::string& v = s.verb();
    if (!drivesFile_.empty()) throw ScenarioError(s.line, v + " comes before drivesfile");
    need(s, 3);
    char l = letterOf(s[1], s.line);
    auto type = driveType(s[2], s.line);
    drives_.mapDrive(l, freshFolder(std::string(1, l)), type, type != fs::DriveType::Removable);
}

void Run::stepShare(const Step& s) {
    const std::string& v = s.verb();
    if (!drivesFile_.empty()) throw ScenarioError(s.line, v + " comes before drivesfile");
    need(s, 2);
    // The running number gives each share its own folder, share-1, share-2 and so on, whatever
    // characters its name holds.
    auto root = freshFolder("share-" + std::to_string(++shares_));
    if (!drives_.mapShare(s[1], root)) throw ScenarioError(s.line, "bad share " + s[1]);
    // The root is kept under the lower-cased name so that plugShare can map the same folder again
    // after the share has been unmapped.
    shareRoots_[text::LCase(s[1])] = root;
}

void Run::stepInstall(const Step&) {
    // Drive C gets a fresh fixed folder only if it is not mapped yet, so a `drive c` step placed
    // earlier keeps its folder and type.
    if (!drives_.drive('c')) drives_.mapDrive('c', freshFolder("c"), fs::DriveType::Fixed);
    std::string error;
    if (!frame::InstallVoxbridge(*files_, frame::dataDirectory(), error)) throw Broken{"install: " + error};
}

void Run::stepSql(const Step& s) {
    need(s, 2);
    if (started_) throw ScenarioError(s.line, "sql is a set-up step");
    db::runSetUpSql(settingsFile(), s[1]);
}

// Unlike `sql`, which works on the settings file, this runs on a database the step names by its
// logical path. Missing parent folders are made first; existing ones are left as they are.
void Run::stepOldsql(const Step& s) {
    need(s, 3);
    if (started_) throw ScenarioError(s.line, "oldsql is a set-up step");
    auto file = hostOf(s[1]);
    std::filesystem::create_directories(file.parent_path());
    db::runSetUpSql(file, s[2], true);
}

void Run::stepPatch(const Step& s) {
    need(s, 4);
    if (started_) throw ScenarioError(s.line, "patch is a set-up step");
    patch(s);
}

void Run::stepClock(const Step& s) {
    need(s, 3);
    ui::LocalTime t{};
    // Date and time arrive as two words and are joined again for one scan. All six numbers must be
    // read: `2001-02-03 10:20` yields only five and is refused.
    if (std::sscanf((s[1] + " " + s[2]).c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second) != 6)
        throw ScenarioError(s.line, "bad clock " + s[1] + " " + s[2]);
    backend_.setWallClock(t);
}

void Run::stepLocale(const Step& s) {
    need(s, 2);
    backend_.setRegionalLocale(s[1]);
}

void Run::stepMkdir(const Step& s) {
    need(s, 2);
    withDrivePresent(s[1], [&] { std::filesystem::create_directories(hostOf(s[1])); });
}

void Run::stepPut(const Step& s) { put(s); }

void Run::stepMark(const Step& s) {
    const std::string& v = s.verb();
    need(s, 2);
    withDrivePresent(s[1], [&] {
        auto attrs = files_->getAttributes(s[1]);
        if (!attrs) throw Broken{"no file " + s[1]};
        unsigned add = v == "readonly" ? fs::Attr::ReadOnly : fs::Attr::Hidden;
        // The new mark is added to the attributes already there, so `readonly` followed by
        // `hidden` leaves the file with both.
        if (!files_->setAttributes(s[1], *attrs | add)) throw Broken{"cannot mark " + s[1]};
    });
}

void Run::stepLink(const Step& s) {
    need(s, 3);
    const auto link = fs::parseLogicalPath(s[1]);
    const auto target = fs::parseLogicalPath(s[2]);
    if (!link || !target || link->isRoot()) throw ScenarioError(s.line, "link takes two paths below a root");
    // Roots are compared without regard to case, so `c:\a` and `C:\b` count as one drive. Drives
    // and shares are mapped to folders independently of each other, so a relative link from one to
    // another would not survive a different mapping.
    const bool sameRoot = link->kind == target->kind &&
                          text::LCase(std::string(1, link->letter)) == text::LCase(std::string(1, target->letter)) &&
                          text::IEquals(link->server, target->server) && text::IEquals(link->share, target->share);
    if (!sameRoot) throw ScenarioError(s.line, "link and target must lie on one drive or share");
    withDrivePresent(s[1], [&] {
        // For a link at `c:\a\l` to `c:\b\t`, the way from the link's folder is `../b/t`. The
        // target need not exist, since making a symbolic link does not look at it.
        const auto host = hostOf(s[1]);
        // The way from the link's own folder, so that the link holds wherever the drive is mapped.
        const auto way = hostOf(s[2]).lexically_relative(host.parent_path());
        std::error_code ec;
        std::filesystem::create_symlink(way, host, ec);
        if (ec) throw Broken{"cannot make the link " + s[1] + ": " + ec.message()};
    });
}

void Run::stepHold(const Step& s) {
    need(s, 2);
    // The map owns the HeldFile until `release` erases it. The lower-cased key lets `release`
    // write the path in a different case.
    holds_[text::LCase(s[1])] = std::make_unique<HeldFile>(hostOf(s[1]));
}

void Run::stepRelease(const Step& s) {
    need(s, 2);
    if (holds_.erase(text::LCase(s[1])) == 0) throw ScenarioError(s.line, "nothing holds " + s[1]);
}

void Run::plugShare(const Step& s) {
    const std::string& v = s.verb();
    // A network share goes away and comes back.
    auto key = text::LCase(s[1]);
    auto it = shareRoots_.find(key);
    // An unplugged share is still listed in shareRoots_, so it is found when it is plugged in
    // again; only a name that no `share` step mapped ends here.
    if (it == shareRoots_.end()) throw ScenarioError(s.line, "share " + s[1] + " is not mapped");
    const bool plug = v == "plug";
    if (!drivesFile_.empty()) {
        // The callback returns whether the edit worked. Mapping reports its own result, while
        // unmapping is counted as done.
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
}

void Run::unplugAfter(const Step& s) {
    // The recorder is pulled between two of its files, once N more have been copied off it.
    need(s, 4);
    if (s[2] != "after") throw ScenarioError(s.line, "expected: unplug L after N");
    char l = letterOf(s[1], s.line);
    if (!drives_.drive(l)) throw ScenarioError(s.line, "drive " + s[1] + " is not mapped");
    // Nothing is unplugged at this point: the fault layer gets the drive map, the letter and the
    // count, and acts later while files are being copied.
    faults_.unplugAfterCopies(drives_, l, parseCount(s, 3));
}

void Run::plugDrive(const Step& s) {
    const std::string& v = s.verb();
    need(s, 2);
    char l = letterOf(s[1], s.line);
    if (!drivesFile_.empty()) {
        // When a drives file is in use the mapping is checked before the edit, so an unmapped
        // letter is reported with the step's line. Without one, the result of setPresent gives the
        // same answer.
        if (!drives_.mappedExplicitly(l)) throw ScenarioError(s.line, "drive " + s[1] + " is not mapped");
        editDrivesFile([&](fs::DriveMap& m) { return m.setPresent(l, v == "plug"); });
    } else if (!drives_.setPresent(l, v == "plug")) {
        throw ScenarioError(s.line, "drive " + s[1] + " is not mapped");
    }
}

// `plug` and `unplug` of a share, of a recorder between two of its files, or of a drive.
void Run::stepPlug(const Step& s) {
    const std::string& v = s.verb();
    // Two leading backslashes mark a share, and this is tested first. After that, `unplug e after
    // 3` goes to unplugAfter, because it has more than two words, and `unplug e` goes to
    // plugDrive.
    if (s.size() > 1 && s[1].rfind("\\\\", 0) == 0) plugShare(s);
    else if (v == "unplug" && s.size() > 2) unplugAfter(s);
    else plugDrive(s);
}

void Run::stepRunexit(const Step& s) {
    need(s, 3);
    // The upper bound makes 256 an error instead of letting it reach the starter.
    backend_.recordingStarter().exitNextStart(s[1], parseIntCount(s, 2, 255));  // an exit status
}

void Run::stepFail(const Step& s) {
    need(s, 4);
    if (s[2] != "after") throw ScenarioError(s.line, "expected: fail PATH after N");
    const std::uint64_t bytes = parseCount(s, 3);
    withDrivePresent(s[1], [&] { hostOf(s[1]); });  // a fault aimed at no place never fires
    faults_.failCopyAfter(s[1], bytes);
}

void Run::stepRemove(const Step& s) {
    need(s, 2);
    withDrivePresent(s[1], [&] {
        std::error_code ec;
        // remove_all returns 0 when nothing was there and the largest value of its type on an
        // error, so both the count and the error code have to be tested.
        if (std::filesystem::remove_all(hostOf(s[1]), ec) == 0 || ec) throw Broken{"nothing to remove at " + s[1]};
    });
}

void Run::stepFull(const Step& s) {
    const std::string& v = s.verb();
    need(s, 2);
    const auto folder = hostOf(s[1]);
    faults_.setFull(folder, v == "full");
    // The set remembers which folders are full, so that `unfull` on any other folder is an error.
    // Repeating `full` adds no second entry, and one `unfull` is enough to clear it.
    if (v == "full") fullFolders_.insert(folder);
    else if (fullFolders_.erase(folder) == 0) throw ScenarioError(s.line, s[1] + " is not full");
}

void Run::stepSettings(const Step& s) {
    need(s, 2);
    const std::string& what = s[1];
    if (what == "readonly" || what == "writable") {
        settingsReadOnly_ = what == "readonly";
        // Without a database object the choice is only recorded in settingsReadOnly_; with one, it
        // takes effect at once.
        if (database_) database_->failWrites(settingsReadOnly_);
    } else if (what == "damage" || what == "repair") {
        // Only these two forms need a table name, so the third word is demanded here and not at
        // the top.
        need(s, 3);
        damageSettingsTable(s);
    } else {
        throw ScenarioError(s.line, "settings takes readonly, writable, damage TABLE or repair TABLE");
    }
}

void Run::stepAnswer(const Step& s) { answer(s); }

void Run::stepFtpserver(const Step& s) { startFtpServer(s); }

void Run::stepFtpdrop(const Step& s) {
    need(s, 4);
    if (s[2] != "after") throw ScenarioError(s.line, "expected: ftpdrop HOST after N");
    // This arms the server's next upload only; the count is checked before the server is told
    // anything.
    ftpServer(s[1]).dropNextUploadAfter(parseCount(s, 3));
}

void Run::stepFtpshort(const Step& s) {
    need(s, 4);
    if (s[2] != "after") throw ScenarioError(s.line, "expected: ftpshort HOST after N");
    ftpServer(s[1]).shortenNextUploadTo(parseCount(s, 3));
}

void Run::stepFreezeOrThaw(const Step& s) {
    const std::string& v = s.verb();
    need(s, 2);
    // Commands that have already settled are copied before the server's state changes, so they
    // stand in the transcript ahead of what the change causes. The reply-dropping,
    // connection-dropping and stop steps below keep the same order.
    ftpEngine_->copyCommands();
    if (v == "ftpfreeze") ftpServer(s[1]).freeze();
    else ftpServer(s[1]).thaw();
}

void Run::stepFtpdropreply(const Step& s) {
    need(s, 3);
    ftpEngine_->copyCommands();
    // The command is upper-cased before the comparison, so `stor` is accepted as STOR.
    const std::string command = text::UCase(s[2]);
    if (command != "RNTO" && command != "STOR" && command != "DELE")
        throw ScenarioError(s.line, "expected: ftpdropreply HOST RNTO|STOR|DELE");
    ftpServer(s[1]).dropReplyTo(command);
}

void Run::stepFtpdropbefore(const Step& s) {
    need(s, 3);
    ftpEngine_->copyCommands();
    const std::string command = text::UCase(s[2]);
    // Any command made of letters is taken here, unlike in stepFtpdropreply. The empty word needs
    // its own test because the search finds no wrong character in it.
    if (command.empty() || command.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        throw ScenarioError(s.line, "expected: ftpdropbefore HOST COMMAND");
    ftpServer(s[1]).dropBefore(command);
}

void Run::stepFtpslow(const Step& s) {
    need(s, 3);
    ftpServer(s[1]).slowUploadsTo(parseCount(s, 2));
}

void Run::stepFtpmkdir(const Step& s) {
    need(s, 3);
    std::filesystem::path rel(s[2]);
    for (const auto& part : rel)
        if (part == "..") throw ScenarioError(s.line, "ftpmkdir stays below the root");
    std::filesystem::create_directories(ftpServer(s[1]).root() / rel);
}

void Run::stepFtpstop(const Step& s) {
    need(s, 2);
    ftpEngine_->copyCommands();
    ftpServer(s[1]).stop();
}

void Run::stepArgs(const Step& s) {
    need(s, 2);
    // Only one word is stored, so several arguments have to be written as one quoted word.
    args_ = s[1];
}

void Run::stepOtherinstance(const Step&) {
    // Another instance runs beside the program: it holds the single-instance lock.
    otherInstance_ = std::make_unique<sys::InstanceLock>(lockPath_);
    if (!otherInstance_->acquire()) throw Broken{"otherinstance: " + otherInstance_->error()};
}

void Run::stepStart(const Step&) { start(); }

void Run::stepKill(const Step& s) {
    if (!started_ || killed_ || backend_.ended()) throw ScenarioError(s.line, "kill needs a running program");
    // The kill is raised as an exception, so it leaves this handler and perform() at once. The
    // test above admits it only after the start, before an earlier kill, and while the backend has
    // not ended.
    throw ProgramKilled();
}

void Run::stepClick(const Step& s) {
    const std::string& v = s.verb();
    need(s, 2);
    // The control is looked up before programCode is entered, so only the user's action itself
    // runs inside it. The other steps that act on a control or a form do the same.
    ui::Control& c = controlOf(s[1]);
    programCode([&] { userAction(v == "click" ? c.userClick() : c.userDblClick(), s); });
}

void Run::stepType(const Step& s) {
    const std::string& v = s.verb();
    need(s, 3);
    ui::Control& c = controlOf(s[1]);
    // `type` and `set` differ only in the control method they call; both pass its result to
    // userAction together with the step.
    programCode([&] { userAction(v == "type" ? c.userType(s[2]) : c.userSetText(s[2]), s); });
}

void Run::stepCheck(const Step& s) {
    need(s, 3);
    // Reading the value as a count rules out negative numbers, and it happens before the control
    // is looked up.
    const int value = parseIntCount(s, 2);
    ui::Control& c = controlOf(s[1]);
    programCode([&] { userAction(c.userSetValue(value), s); });
}

void Run::stepChoose(const Step& s) {
    need(s, 3);
    ui::Control& c = controlOf(s[1]);
    programCode([&] { userAction(c.userChoose(s[2]), s); });
}

void Run::stepClose(const Step& s) {
    need(s, 2);
    ui::Form& f = formOf(s[1]);
    // userClose is called without userAction, so unlike the control steps this one passes on no
    // result.
    programCode([&] { f.userClose(); });
}

void Run::stepMove(const Step& s) {
    need(s, 3);
    // The cast gives null for a control of another kind, which is reported as an error in the
    // scenario.
    auto* data = dynamic_cast<ui::Data*>(&controlOf(s[1]));
    if (!data) throw ScenarioError(s.line, s[1] + " is no data control");
    const std::string where = text::LCase(s[2]);
    // The last arm throws instead of giving a value, so no button is set for an unknown word. The
    // word was lower-cased first, so `Next` works as well.
    ui::NavigatorButton button = where == "first"      ? ui::NavigatorButton::First
                                 : where == "previous" ? ui::NavigatorButton::Previous
                                 : where == "next"     ? ui::NavigatorButton::Next
                                 : where == "last"
                                     ? ui::NavigatorButton::Last
                                     : throw ScenarioError(s.line, "move takes first, previous, next or last");
    programCode([&] { userAction(data->userMove(button), s); });
}

// Counts a file taken from a drive against the queued pulls and removes the drive when one runs
// out. After `pull e after 2`, the first path on E: lowers the count to 1 and the second lowers it
// to 0, which drops the entry and marks the drive absent. Paths without a drive letter and colon,
// such as those of shares, are ignored.
void Run::pullOnceTaken(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return;
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    for (auto it = pulls_.begin(); it != pulls_.end(); ++it) {
        // The count is lowered only when the letter matches, because the left side is evaluated
        // first. An entry is erased as soon as it reaches 0, so it is not lowered again.
        if (it->letter != l || --it->files > 0) continue;
        // Erasing invalidates the iterator, so the function returns after this without going on
        // with the loop.
        pulls_.erase(it);
        editDrivesFile([&](fs::DriveMap& m) { return m.setPresent(l, false); });
        return;
    }
}

// Reads either `answer TITLE BUTTON` or `answer TITLE text INPUT`, each with optional `once` and
// `after TIME` in any order, and hands the result to the backend's script. With `text` in the
// button's place the options start at word 4, otherwise at word 3.
void Run::answer(const Step& s) {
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
    // The script reports an unknown button as invalid_argument, which knows nothing of the
    // scenario; it is turned into a ScenarioError here so that the message names the line.
    try {
        if (input) backend_.script().answerInput(title, *input, once, after);
        else backend_.script().answer(title, button, once, after);
    } catch (const std::invalid_argument&) {
        throw ScenarioError(s.line, "unknown button " + button);
    }
}

}  // namespace vb::scenario
