#include "platform/ftp/UploadProtocol.h"

#include "platform/fs/LogicalPath.h"
#include "platform/ftp/FtpEngine.h"
#include "platform/ftp/FtpText.h"
#include "platform/ftp/SentNote.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace vb::ftp {

namespace {

using End = ServerCommands::End;

// What the temporary names of uploads end in (see fs::temporaryName).
constexpr std::string_view kTempSuffix = ".vbup";
// The commands a note holds: a rename from the temporary named after it, a store under the
// name after it, a rename the server refused.
constexpr std::string_view kRenameNote = "RNFR ";
constexpr std::string_view kStoreNote = "STOR ";
constexpr std::string_view kRefusedNote = "REFUSED";
// Every bit a server can be known to refuse.
constexpr int kAllRefusals = RefusesRename | RefusesDelete | RefusesDotNames | RefusesTemporaries | RefusesStores;

// The temporary's names: ".NAME.vbup" or its short form, and either without the dot.
std::string temporaryFor(const std::string& name, bool dot, bool shortForm) {
    const std::string temp = shortForm ? UploadProtocol::shortTempName(name) : UploadProtocol::tempName(name);
    return dot ? temp : temp.substr(1);
}

bool isUploadTemporary(const std::string& name) {
    return name.size() > kTempSuffix.size() + 1 && name.ends_with(kTempSuffix);
}

// A listing, asked only while the operation stands.
std::optional<std::string> listingOf(ServerCommands& c, const std::string& command) {
    if (c.cancelled()) return std::nullopt;
    return c.listing(command);
}

// The requests of one upload, marking `broken` once one of them ended in a drop or a time-out.
// That ends the upload: no request goes out after it (it would go over a new connection, where
// what the drop left undone fails, and no answer there tells what the server refuses), each
// ending as lost at once.
class Watched final : public ServerCommands {
public:
    Watched(ServerCommands& c, bool& broken) : c_(c), broken_(broken) {}
    Answer commands(const std::vector<std::string>& list) override {
        if (broken_) return {End::Lost, {}};
        return watch(c_.commands(list));
    }
    std::optional<std::string> listing(const std::string& command) override {
        if (broken_) return std::nullopt;
        auto text = c_.listing(command);
        if (!text && c_.listingLost()) broken_ = true;
        return text;
    }
    bool listingLost() const override { return broken_ || c_.listingLost(); }
    Answer store(const std::string& target) override {
        if (broken_) return {End::Lost, {}};
        return watch(c_.store(target));
    }
    bool cancelled() const override { return c_.cancelled(); }

private:
    Answer watch(Answer a) {
        if (a.end == End::Lost || a.end == End::TimedOut) broken_ = true;
        return a;
    }
    ServerCommands& c_;
    bool& broken_;
};

// Whether `name` is what a server that keeps both files makes of `target`: "TARGET.N".
bool keptName(const std::string& name, const std::string& target) {
    if (name.size() < target.size() + 2 || !name.starts_with(target) || name[target.size()] != '.') return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(target.size()) + 1, name.end(),
                       [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The seconds since 1970 of an MDTM time ("20261217093000", a fraction after it or not).
std::optional<std::int64_t> mdtmSeconds(const std::string& t) {
    if (t.size() < 14 || !std::all_of(t.begin(), t.begin() + 14, [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = std::stoi(t.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(t.substr(4, 2)) - 1;
    tm.tm_mday = std::stoi(t.substr(6, 2));
    tm.tm_hour = std::stoi(t.substr(8, 2));
    tm.tm_min = std::stoi(t.substr(10, 2));
    tm.tm_sec = std::stoi(t.substr(12, 2));
    return static_cast<std::int64_t>(timegm(&tm));
}

std::int64_t wallClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The status texts of what a server holds.
std::string keptAsText(const std::string& name) { return "The server keeps it as " + name + "."; }
std::string partKeptText(const std::string& part, const std::string& whole) {
    return "The server keeps a part of " + part + " that cannot be replaced; the whole file is " + whole + ".";
}
std::string partWaitsText(const std::string& part) {
    return "The server keeps a part of " + part +
           " that cannot be replaced; the file waits until the part is removed on the server.";
}
std::string heldWaitsText(const std::string& name) {
    return "The server holds " + name + " already and can neither replace nor rename it; the file waits until " + name +
           " is removed on the server.";
}
std::string keptItsOwnText(const std::string& name) {
    return "The server kept its own " + name + " and did not store this file.";
}

}  // namespace

std::string UploadProtocol::tempName(const std::string& name) { return fs::temporaryName(name, kTempSuffix); }

std::string UploadProtocol::shortTempName(const std::string& name) { return fs::temporaryName(name, kTempSuffix, 0); }

void UploadProtocol::connected(const std::string& server) {
    reset();
    server_ = server;
}

void UploadProtocol::folderChanged(const std::string& commandPrefix) {
    prefix_ = commandPrefix;
    leftoversPending_ = true;
}

void UploadProtocol::reset() {
    server_.clear();
    prefix_.clear();
    leftoversPending_ = false;
    leftoversSeen_.clear();
    heldTemporaries_.clear();
    swept_ = false;
}

void UploadProtocol::learn(ServerCommands& c, int what) {
    if (!c.cancelled() && !broken_) refusals_ |= what;
}

// Deletes what it can of `names`, never on a server known to refuse deletes. A refusal for
// good of a name known to exist marks the server so. Tells how the request ended, and in `gone`
// whether every name was deleted.
ServerCommands::End UploadProtocol::removeQuietly(ServerCommands& c, const std::vector<std::string>& names, bool known,
                                                  bool* gone) {
    if (gone) *gone = names.empty();
    if (c.cancelled()) return End::TimedOut;
    if (names.empty() || refuses(RefusesDelete)) return End::Done;
    std::vector<std::string> list;
    list.reserve(names.size());
    for (const auto& n : names) list.push_back("*DELE " + commandPath(n));
    const auto a = c.commands(list);
    const bool refusedForGood = std::any_of(a.replies.begin(), a.replies.end(), [](const std::string& r) {
        return r.size() >= 4 && r[0] == '5' && r[3] == ' ';
    });
    const bool refused = std::any_of(a.replies.begin(), a.replies.end(), [](const std::string& r) {
        return r.size() >= 4 && (r[0] == '4' || r[0] == '5') && r[3] == ' ';
    });
    if (known && refusedForGood) learn(c, RefusesDelete);
    if (gone) *gone = a.end == End::Done && !refused;
    return a.end;
}

// Temporaries of ours that earlier failed uploads left in the server folder; looked for before
// the first upload into it, in the mode the uploads use, with "-a" first where the server hides
// names beginning with ".". Those the server does not let go are held: no store goes onto them.
void UploadProtocol::removeLeftovers(ServerCommands& c) {
    leftoversPending_ = false;
    leftoversSeen_.clear();
    heldTemporaries_.clear();
    swept_ = false;
    auto names = listingOf(c, "NLST -a");
    if (!names || names->empty()) names = listingOf(c, "NLST");
    if (!names) return;
    swept_ = true;
    for (std::string name : listingLines(*names)) {
        if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
        if (isUploadTemporary(name)) leftoversSeen_.insert(name);
    }
    bool gone = false;
    removeQuietly(c, {leftoversSeen_.begin(), leftoversSeen_.end()}, true, &gone);
    if (!gone) heldTemporaries_ = leftoversSeen_;
}

// The server's size of a plain file of the server folder: SIZE, else MLST, else a listing.
// Many servers leave names beginning with "." out of a folder's listing, so the name is listed
// by itself first, then the folder with "-a", and plainly where "-a" is not known.
std::optional<std::int64_t> UploadProtocol::serverSize(ServerCommands& c, const std::string& name) {
    // A server that knows MLST and answers it 550 does not hold the file (a 550 to SIZE may
    // only say that the connection is in text mode, as after a listing).
    const auto size = c.commands({"*SIZE " + commandPath(name)});
    if (size.end == End::Done)
        if (auto n = sizeInSizeReply(size.replies)) return n;
    if (c.cancelled()) return std::nullopt;
    const auto mlst = c.commands({"*MLST " + commandPath(name)});
    if (mlst.end == End::Done) {
        if (auto n = sizeInMlstReply(mlst.replies)) return n;
        if (lastReplyCode(mlst.replies) == 550) return std::nullopt;
    }
    // A name that starts like an option is listed with its folder before it.
    if (auto one = listingOf(c, "LIST " + (name.front() == '-' ? "./" + name : name)))
        if (auto n = sizeInListing(*one, name)) return n;
    auto all = listingOf(c, "LIST -a");
    if (!all || all->empty()) all = listingOf(c, "LIST");
    if (all) return sizeInListing(*all, name);
    return std::nullopt;
}

// What the server shows of `name`: its size and, where the server tells it (MDTM), when it
// last changed; nothing when it holds no such file.
std::optional<UploadProtocol::Entry> UploadProtocol::entryOf(ServerCommands& c, const std::string& name) {
    const auto size = serverSize(c, name);
    if (!size || c.cancelled()) return std::nullopt;
    Entry e{*size, ""};
    const auto mdtm = c.commands({"*MDTM " + commandPath(name)});
    if (mdtm.end == End::Done) e.modified = timeInMdtmReply(mdtm.replies);
    return e;
}

// The names in the server folder (NLST, dot names too where the server knows "-a"); nothing
// when the server lists none.
std::optional<std::set<std::string>> UploadProtocol::namesInFolder(ServerCommands& c) {
    auto names = listingOf(c, "NLST -a");
    if (!names || names->empty()) names = listingOf(c, "NLST");
    if (!names) return std::nullopt;
    std::set<std::string> out;
    for (std::string name : listingLines(*names)) {
        if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
        out.insert(name);
    }
    return out;
}

// What the server holds of `name` before a store under it; nothing when a request to read it
// dropped or timed out (the store then waits: without the picture no proof can be had).
std::optional<UploadProtocol::Picture> UploadProtocol::pictureOf(ServerCommands& c, const std::string& name) {
    Picture p;
    p.held = entryOf(c, name);
    if (broken_ || c.cancelled()) return std::nullopt;
    if (p.held) {
        const auto names = namesInFolder(c);
        if (broken_ || c.cancelled()) return std::nullopt;
        p.listed = names.has_value();
        if (names)
            for (const auto& n : *names)
                if (keptName(n, name)) p.beside.insert(n);
    }
    return p;
}

// Writes the picture beside the staged file before the store goes out, so that the proof can
// be finished from it after a drop, a lost answer or a power cut.
void UploadProtocol::notePicture(const StagedFile& f, const Picture& p) {
    SentNote note{"STOR " + f.name, destination(), f.length, fileMark(f.file)};
    if (p.held) {
        note.heldSize = p.held->size;
        note.heldTime = p.held->modified;
    }
    note.listed = p.listed;
    note.beside.assign(p.beside.begin(), p.beside.end());
    note.part = p.part;
    writeNote(f, note);
}

// What the server shows now of a store under the file's own name, against what it held
// before: the name absent then and at the file's length now, or its entry changed by the store
// to that length, is ours; so is a new "NAME.N" of its length, not there before, where a server
// that keeps both files put it. A held entry the store left unchanged is ours only where its
// time lies within the server's clock step (a second) of a `live` store: an older one is the
// server's own file, kept. Any other new entry is a part of the file a cut store left.
UploadProtocol::Found UploadProtocol::found(ServerCommands& c, const StagedFile& f, const Picture& before, bool live) {
    if (!before.held) {
        const auto size = serverSize(c, f.name);
        if (broken_ || c.cancelled()) return {Found::Unknown, ""};
        if (!size) return {Found::Nothing, ""};
        if (*size == f.length) return {Found::Ours, ""};
        return {Found::Part, f.name};
    }
    const auto after = entryOf(c, f.name);
    if (broken_ || c.cancelled()) return {Found::Unknown, ""};
    const Entry& held = *before.held;
    const bool changed =
        after && (after->size != held.size || (!after->modified.empty() && after->modified != held.modified));
    if (changed && after->size == f.length) return {Found::Ours, ""};
    if (changed) return {Found::Part, f.name};
    if (!before.listed) return {Found::Nothing, ""};
    const auto now = namesInFolder(c);
    if (broken_ || c.cancelled()) return {Found::Unknown, ""};
    if (!now) return {Found::Nothing, ""};
    Found out{Found::Nothing, ""};
    for (const auto& name : *now) {
        if (before.beside.count(name) || !keptName(name, f.name)) continue;
        const auto size = serverSize(c, name);
        if (broken_ || c.cancelled()) return {Found::Unknown, ""};
        if (size && *size == f.length) return {Found::Ours, name};
        out = {Found::Part, name};
    }
    if (out.what != Found::Nothing || !after || !live) return out;
    // Nothing new beside it and the entry as it was: written over within the clock's step, or
    // not written at all.
    const auto at = mdtmSeconds(after->modified);
    if (at && *at >= storeStarted_ - 1 && *at <= storeEnded_ + 1 && after->size == f.length) return {Found::Ours, ""};
    return {Found::KeptItsOwn, f.name};
}

// A store under the file's own name that was refused, said with what the server holds: a part
// of ours it will not let go, or another file under the name that the account can neither
// replace nor rename.
void UploadProtocol::sayRefused(const StagedFile& f, const Picture& before) {
    if (!before.part.empty()) remark_ = partWaitsText(before.part);
    else if (before.held) remark_ = heldWaitsText(f.name);
}

// A staged file whose note pictures a store under its own name whose end is not known: the
// proof is finished from the picture. Ours there, the file is delivered and not sent again;
// else the part of it that a cut store left is remembered for the store that follows, and the
// file is sent. A request that drops ends the attempt, the note kept.
std::optional<PutEnd> UploadProtocol::recoverStore(ServerCommands& c, const StagedFile& f, const SentNote& note) {
    Picture before;
    if (note.heldSize) before.held = Entry{*note.heldSize, note.heldTime};
    before.listed = note.listed;
    before.beside.insert(note.beside.begin(), note.beside.end());
    const Found seen = found(c, f, before, false);
    switch (seen.what) {
        case Found::Unknown: return PutEnd{c.cancelled() ? TimedOut : ConnectionLost};
        case Found::Ours:
            storedAs_ = seen.name;
            if (!note.part.empty() && !storedAs_.empty()) remark_ = partKeptText(note.part, storedAs_);
            else if (!storedAs_.empty()) remark_ = keptAsText(storedAs_);
            return PutEnd{0, true};
        case Found::Part: part_ = seen.name; break;
        case Found::Nothing:
        case Found::KeptItsOwn: part_ = note.part; break;
    }
    return std::nullopt;
}

// Whether our temporary `temp`, stored and proved at `length`, is still in the server folder,
// asked by its own name and never read from a listing (servers that hide dot names hide them
// there even from "-a"): its size (SIZE in binary mode, else MLST), else a rename from it
// started (RNFR: 350, it is there). A 550 to that rename says it is gone only from a server
// that starts a rename from the file's own name.
UploadProtocol::Temporary UploadProtocol::temporaryState(ServerCommands& c, const std::string& temp,
                                                         const StagedFile& f) {
    auto sized = [&](std::optional<std::int64_t> n) { return *n == f.length ? Temporary::There : Temporary::Unknown; };
    const auto size = c.commands({"*TYPE I", "*SIZE " + commandPath(temp)});
    if (size.end != End::Done || c.cancelled()) return Temporary::Unknown;
    if (auto n = sizeInSizeReply(size.replies)) return sized(n);
    if (repliedWith(size.replies, "200") && lastReplyCode(size.replies) == 550) return Temporary::Gone;
    const auto mlst = c.commands({"*MLST " + commandPath(temp)});
    if (mlst.end != End::Done || c.cancelled()) return Temporary::Unknown;
    if (auto n = sizeInMlstReply(mlst.replies)) return sized(n);
    if (lastReplyCode(mlst.replies) == 550) return Temporary::Gone;
    const auto from = c.commands({"*RNFR " + commandPath(temp)});
    if (from.end != End::Done || c.cancelled()) return Temporary::Unknown;
    if (lastReplyCode(from.replies) == 350) return Temporary::There;
    if (lastReplyCode(from.replies) != 550 || refuses(RefusesRename)) return Temporary::Unknown;
    const auto own = c.commands({"*RNFR " + commandPath(f.name)});
    return own.end == End::Done && lastReplyCode(own.replies) == 350 ? Temporary::Gone : Temporary::Unknown;
}

// A staged file whose note says that the rename from our proved temporary went out unanswered,
// for this very content: where the server says the temporary is still there, the rename is
// finished; where it says the temporary is gone and holds the file's name at its length, the
// rename was done and the file is delivered. A note of a store of the temporary whose answer
// was lost, on a server that would not let the temporary go: the temporary at the file's whole
// length is this file (the name was free when the store went out), and is renamed into place.
// Any other note proves nothing (a store under the file's own name never does: one whose answer
// was lost cannot be told from one that never left) and goes; the file is then sent. What the
// note says the server refuses is known from then on.
std::optional<PutEnd> UploadProtocol::recoverUnanswered(ServerCommands& c, const StagedFile& f) {
    bool tempSwept = false;  // the sweep deleted a temporary of this file
    auto forget = [&](const std::string& temp) {
        if (leftoversSeen_.erase(temp) > 0 && heldTemporaries_.count(temp) == 0) tempSwept = true;
    };
    for (bool dot : {true, false})
        for (bool shortForm : {false, true}) forget(temporaryFor(f.name, dot, shortForm));
    auto note = readSentNote(f.folder, f.name);
    if (!note) return std::nullopt;
    const bool here = note->server == destination();
    if (here) refusals_ |= note->refusals & kAllRefusals;
    const bool same = here && note->length == f.length && note->mark == fileMark(f.file);
    const std::string ownStore = std::string(kStoreNote) + f.name;
    if (same && note->command == ownStore)
        if (auto recovered = recoverStore(c, f, *note)) return recovered;
    const bool renaming = note->command.starts_with(kRenameNote);
    const bool storing = note->command.starts_with(kStoreNote) && note->command != ownStore;
    const std::string temp = renaming || storing ? note->command.substr(kRenameNote.size()) : "";
    if (!temp.empty()) forget(temp);
    if (same && renaming && !tempSwept) {
        switch (temporaryState(c, temp, f)) {
            case Temporary::There:
                if (auto renamed = renameIntoPlace(c, f, temp)) return PutEnd{*renamed, *renamed == 0};
                return std::nullopt;  // renames refused for good: the file goes under its own name
            case Temporary::Gone:
                if (auto size = serverSize(c, f.name); size && *size == f.length) return PutEnd{0, true};
                break;
            case Temporary::Unknown: break;
        }
    } else if (same && storing && heldTemporaries_.count(temp) > 0) {
        if (auto size = serverSize(c, temp); size && *size == f.length) {
            heldTemporaries_.erase(temp);
            if (auto renamed = renameIntoPlace(c, f, temp)) return PutEnd{*renamed, *renamed == 0};
            return std::nullopt;
        }
    }
    if (!c.cancelled() && !broken_) removeSentNote(f.folder, f.name);
    return std::nullopt;
}

// Writes the note beside the staged file, with what the server is known to refuse.
void UploadProtocol::writeNote(const StagedFile& f, SentNote note, bool sync) {
    note.refusals = refusals_.load();
    writeSentNote(f.folder, f.name, note, sync);
}

// Notes, before the rename from `temp` goes out, that it puts the file under its own name.
void UploadProtocol::noteRename(const StagedFile& f, const std::string& temp) {
    writeNote(f, SentNote{std::string(kRenameNote) + temp, destination(), f.length, fileMark(f.file)});
}

// The name a temporary `temp` goes to: itself, or where the server holds a temporary of ours
// under it that it would not let go, the first of ".NAME.2.vbup", ".NAME.3.vbup" ... it does not
// hold.
std::string UploadProtocol::freeTemporary(const std::string& temp) const {
    if (heldTemporaries_.count(temp) == 0) return temp;
    const std::string stem = temp.substr(0, temp.size() - kTempSuffix.size());
    for (int n = 2;; ++n) {
        std::string other = stem + "." + std::to_string(n) + std::string(kTempSuffix);
        if (heldTemporaries_.count(other) == 0) return other;
    }
}

// Sends the file under `target` in the server folder. Refused: after the server opened the
// target (nothing of ours is left there), or for now (4xx); NameRefused: the name is not taken
// (553, or a 550 naming it); Forbidden: any other refusal for good.
UploadProtocol::Stored UploadProtocol::store(ServerCommands& c, const std::string& target) {
    const auto a = c.store(target);
    if (c.cancelled()) return Stored::TimedOut;
    if (a.end == End::Done) {
        // A server that refused every store takes them again: all it refused may have changed.
        if (refuses(RefusesStores)) refusals_ = 0;
        return Stored::Done;
    }
    if (a.end != End::Refused) return a.end == End::TimedOut ? Stored::TimedOut : Stored::Lost;
    if (repliedWith(a.replies, "150") || repliedWith(a.replies, "125")) {
        bool gone = false;
        removeQuietly(c, {target}, false, &gone);
        if (!gone && isUploadTemporary(target)) heldTemporaries_.insert(target);
        return Stored::Refused;
    }
    const int code = lastReplyCode(a.replies);
    if (code == 553 || (code == 550 && a.replies.back().find(target) != std::string::npos)) return Stored::NameRefused;
    return code >= 500 ? Stored::Forbidden : Stored::Refused;
}

// Sends and proves: the server holds `target` at the file's whole length; else nothing. How the
// store itself ended goes to `stored`; `seen` tells whether the server showed any size for it.
// The file's own name may be held on the server already (an earlier dictation of that name):
// then only that entry's change proves the store, or a server that kept both files has ours
// under a new "NAME.N" (storedAs_), and nothing of what it holds is deleted.
int UploadProtocol::storeProven(ServerCommands& c, const StagedFile& f, const std::string& target, Stored* stored,
                                bool* seen) {
    std::optional<Picture> before;
    if (target == f.name) {
        before = pictureOf(c, target);
        if (!before) {
            if (stored) *stored = c.cancelled() ? Stored::TimedOut : Stored::Lost;
            return c.cancelled() ? TimedOut : ConnectionLost;
        }
        // A part of the file an earlier cut store left stays named while the server holds it.
        if (part_ == target ? before->held.has_value() : before->beside.count(part_) > 0) before->part = part_;
        notePicture(f, *before);
    }
    storeStarted_ = clock_ ? clock_() : wallClock();
    const Stored how = store(c, target);
    storeEnded_ = clock_ ? clock_() : wallClock();
    if (stored) *stored = how;
    switch (how) {
        case Stored::Done: break;
        case Stored::NameRefused:
        case Stored::Forbidden:
            if (before) sayRefused(f, *before);
            return FileRefused;
        case Stored::Refused: return FileRefused;
        case Stored::Lost: return ConnectionLost;
        case Stored::TimedOut: return TimedOut;
    }
    if (before) {
        const Found seenNow = found(c, f, *before, true);
        if (seen) *seen = seenNow.what != Found::Nothing;
        switch (seenNow.what) {
            case Found::Ours:
                storedAs_ = seenNow.name;
                if (!storedAs_.empty())
                    remark_ = before->part.empty() ? keptAsText(storedAs_) : partKeptText(before->part, storedAs_);
                return 0;
            case Found::Part:
                // Short under its own name: where the server lets it go, it goes.
                if (seenNow.name == target) removeQuietly(c, {target}, true);
                return NotConfirmed;
            case Found::KeptItsOwn: remark_ = keptItsOwnText(target); return NotConfirmed;
            case Found::Nothing: return NotConfirmed;
            case Found::Unknown: return c.cancelled() ? TimedOut : ConnectionLost;
        }
    }
    auto size = serverSize(c, target);
    if (c.cancelled()) return TimedOut;
    if (broken_) return ConnectionLost;
    if (seen) *seen = size.has_value();
    if (!size || *size != f.length) {
        bool gone = false;
        removeQuietly(c, {target}, size.has_value(), &gone);
        if (size && !gone) heldTemporaries_.insert(target);
        return NotConfirmed;
    }
    return 0;
}

// Sends and proves the file under a temporary name of ours, which goes to `temp`. While the
// server refuses them for good the names are tried in turn: ".NAME.vbup", its short form where
// the name is refused, and then the same without the leading dot, for servers that do not let
// dot names be written or show them by no means at all (no size, and hidden from every
// listing). Where it refuses them all, or the first one while it is known to refuse every
// store, `temp` is empty. A name the server holds a temporary of ours under is gone round
// (freeTemporary), and the store is noted first where the sweep showed the name free.
int UploadProtocol::storeTemporary(ServerCommands& c, const StagedFile& f, std::string& temp) {
    bool dot = !refuses(RefusesDotNames), shortForm = false;
    for (;;) {
        temp = temporaryFor(f.name, dot, shortForm);
        if (const std::string free = freeTemporary(temp); free != temp) {
            passedOver_ = temp;
            temp = free;
        }
        if (swept_) writeNote(f, SentNote{std::string(kStoreNote) + temp, destination(), f.length, fileMark(f.file)});
        Stored how = Stored::Done;
        bool seen = true;
        const int r = storeProven(c, f, temp, &how, &seen);
        // Answered and not delivered: nothing of the store is in doubt.
        if (swept_ && r != 0 && r != ConnectionLost && r != TimedOut) removeSentNote(f.folder, f.name);
        if (how == Stored::Done) {
            if (r == NotConfirmed && !seen && dot) {
                dot = false;
                shortForm = false;
                continue;
            }
            if (r == 0 && !dot) learn(c, RefusesDotNames);
            return r;
        }
        if (how != Stored::NameRefused && how != Stored::Forbidden) return r;
        if (refuses(RefusesStores)) {
            temp.clear();
            return r;
        }
        if (how == Stored::NameRefused && !shortForm && temporaryFor(f.name, dot, true) != temp) {
            shortForm = true;
        } else if (dot) {
            dot = false;
            shortForm = false;
        } else {
            temp.clear();
            return r;
        }
    }
}

UploadProtocol::Renamed UploadProtocol::rename(ServerCommands& c, const std::string& from, const std::string& to,
                                               bool* fromTaken) {
    const auto a = c.commands({"RNFR " + commandPath(from), "RNTO " + commandPath(to)});
    if (a.end == End::Done) return Renamed::Done;
    if (a.end != End::Refused || c.cancelled()) return Renamed::Lost;
    *fromTaken = repliedWith(a.replies, "350");
    return lastReplyCode(a.replies) >= 500 ? Renamed::RefusedForGood : Renamed::Refused;
}

// Puts the stored temporary under the file's own name: 0 done, nothing when the server refuses
// renames for good (nothing of ours is then there under the name), else the failure.
std::optional<int> UploadProtocol::renameIntoPlace(ServerCommands& c, const StagedFile& f, const std::string& temp) {
    noteRename(f, temp);
    bool fromTaken = false;
    Renamed how = rename(c, temp, f.name, &fromTaken);
    // A server that does not rename onto a name that exists: that name goes first, as a store
    // under it would replace it.
    if (how != Renamed::Done && how != Renamed::Lost && fromTaken && serverSize(c, f.name)) {
        const End removed = removeQuietly(c, {f.name}, true);
        if (c.cancelled()) return TimedOut;
        // Dropped: the name may still be there, and a rename refused onto it says nothing of
        // renames. The note and our temporary stay for the next attempt.
        if (removed == End::Lost || removed == End::TimedOut) return ConnectionLost;
        how = rename(c, temp, f.name, &fromTaken);
    }
    if (c.cancelled()) return TimedOut;
    if (how == Renamed::Done) return 0;
    if (how == Renamed::Lost || broken_) return ConnectionLost;
    // Answered: the file is not there under its name. A refusal for good is noted beside the
    // file at once, before anything else goes out, so that a power cut before the caller keeps
    // it costs no second temporary.
    if (how == Renamed::RefusedForGood) learn(c, RefusesRename);
    if (refuses(RefusesRename))
        writeNote(f, SentNote{std::string(kRefusedNote), destination(), f.length, fileMark(f.file)}, true);
    else removeSentNote(f.folder, f.name);
    removeQuietly(c, {temp}, true);
    if (how == Renamed::Refused) return RenameRefused;
    return std::nullopt;
}

PutEnd UploadProtocol::put(ServerCommands& server, const StagedFile& f) {
    broken_ = false;
    storedAs_.clear();
    remark_.clear();
    part_.clear();
    passedOver_.clear();
    Watched watched(server, broken_);
    const PutEnd end = putWatched(watched, f);
    if (end.result != 0) storedAs_.clear();
    // Delivered beside a temporary of its name that the server would not let go: said once.
    if (end.result == 0 && remark_.empty() && !passedOver_.empty())
        remark_ = partKeptText(passedOver_, storedAs_.empty() ? f.name : storedAs_);
    return end;
}

PutEnd UploadProtocol::putWatched(ServerCommands& c, const StagedFile& f) {
    const auto lost = [&c] { return PutEnd{c.cancelled() ? TimedOut : ConnectionLost}; };
    if (c.cancelled()) return {TimedOut};
    if (leftoversPending_) removeLeftovers(c);
    if (broken_) return lost();
    if (auto recovered = recoverUnanswered(c, f)) return *recovered;
    if (broken_ || c.cancelled()) return lost();
    bool temporariesRefused = false;
    if (!refuses(RefusesRename | RefusesTemporaries)) {
        std::string temp;
        const bool storesRefused = refuses(RefusesStores);
        const int r = storeTemporary(c, f, temp);
        temporariesRefused = temp.empty();
        if (!temporariesRefused) {
            if (r != 0) return {r};
            if (auto renamed = renameIntoPlace(c, f, temp)) return {*renamed};
        } else if (storesRefused) {
            return {r};  // its one store of this file was refused
        }
    }
    // A server that refuses renames or every temporary name for good (as upload-only accounts
    // and servers that take only certain names do) gets the file under its own name, proved
    // there, from the picture of what the server held that goes into the note before it.
    Stored how = Stored::Done;
    const int r = storeProven(c, f, f.name, &how);
    if (r == 0 && temporariesRefused) learn(c, RefusesTemporaries);
    // Refused in every form: from now on one store a file, until the server takes one.
    if (temporariesRefused && (how == Stored::NameRefused || how == Stored::Forbidden)) learn(c, RefusesStores);
    return {r};
}

}  // namespace vb::ftp
