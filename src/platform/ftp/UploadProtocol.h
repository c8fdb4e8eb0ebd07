#pragma once
// How one staged file reaches the server folder whole under its own name, over a small
// command interface (ServerCommands) and free of libcurl, so that every road through it can
// be tested with a scripted server.
//
// An upload goes to a temporary name of ours in the server folder; it counts as delivered
// only when the server confirmed it and the server's size of it (SIZE, else MLST, else a
// listing of the name itself or of the folder with its dot names) equals the local length,
// and only then is it renamed to its own name. A failed upload's temporary is removed where
// the server allows, and the first upload after a change into a folder removes any left by
// earlier failures.
//
// Servers as offices have them: one that refuses renames for good gets each file under its
// own name, proved there (a failed proof deletes it); one that does not rename onto a name
// that exists has that name deleted first; one that refuses the temporary's name gets its
// short form; one that refuses to store it for good gets it without the leading dot, and one
// that refuses that too gets the file under its own name, proved there. What the server
// refused (Refuses* bits of FtpEngine.h) holds for the rest of the connection and may be told
// to a later one, so each refusal costs one attempt; a server known to refuse deletes is asked
// for none, and one known to refuse every form of store is asked for one store a file. Before
// the rename from a proved temporary goes out, a note of it is written beside the staged file
// (SentNote.h): where that rename went unanswered, the server is asked for the temporary by its
// own name; one still there is renamed, and one the server says is gone, with the file's name
// at its length, was renamed and is not sent again.
//
// Before a store under the file's own name, what the server holds of that name (its entry and
// the "NAME.N" beside it) is read and written into the note; where that read drops, nothing is
// stored in the attempt. The store is proved only by the entry it made: the name absent before
// and at the file's length now, or its entry changed by it to that length (an entry left as it
// was only where its time lies within the server's clock step of the store); a server that
// keeps both files and stored ours as "NAME.1" (the first free "NAME.N") has it there: a new
// entry of that form at the file's length, not there before the store, is where the file went,
// and it counts delivered under that name. What the server holds is never deleted then. Where
// the store's end was lost (a drop, a lost 226, a power cut), the next attempt finishes the
// proof from the note before it sends anything; a part of the file that a cut store left under
// a name the account cannot replace is named in the remark, with where the whole file went or
// that it waits. Every other file is sent, whatever the server holds under its name.
//
// Servers that keep every file (no delete, a store onto a name held stored as "NAME.1"): a
// temporary is never stored onto a name the server holds. A temporary of ours that the sweep
// finds and the server will not let go (a part a cut store left, or a whole one of another file
// of the name) stays, is said with the delivery, and the upload goes under a temporary name the
// server does not hold (".NAME.2.vbup"), proved there. Before a temporary is stored a note of
// it is written beside the staged file: where the answer to that store was lost, the temporary
// the server still holds at the file's whole length is this file's and is renamed into place,
// not sent again. A note also carries what the server is known to refuse, so a power cut
// before the caller keeps that costs no second temporary.
//
// A refusal is learnt only from the server's own answer to that command on a live connection.
// A request of an upload that ends in a drop or a time-out ends the upload: nothing more is
// asked in it, nothing learnt, stored or deleted (a request after a drop would go over a new
// connection, where what was not done is not done).
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vb::ftp {

struct SentNote;

// What the protocol asks of the connection: one request at a time, in the server folder.
class ServerCommands {
public:
    // Done; Refused: the server said no (to a command not marked "*", or to the file);
    // TimedOut: no answer came in time; Lost: the connection failed.
    enum class End { Done, Refused, TimedOut, Lost };
    struct Answer {
        End end = End::Done;
        std::vector<std::string> replies;  // the server's reply lines to the request, without line ends
    };

    virtual ~ServerCommands() = default;
    // Commands alone, no transfer, in order; one marked with a leading "*" may be refused and
    // the rest still go.
    virtual Answer commands(const std::vector<std::string>& list) = 0;
    // What the server sends for a listing command ("LIST -a", "NLST", "LIST name") of the
    // server folder; nothing when the request did not end Done.
    virtual std::optional<std::string> listing(const std::string& command) = 0;
    // After a listing that gave nothing: whether the connection failed or timed out under it,
    // rather than the server saying no.
    virtual bool listingLost() const { return false; }
    // Sends the whole local file, from its start, to `target` in the server folder.
    virtual Answer store(const std::string& target) = 0;
    // The operation was given up (timed out or closed by the caller): nothing more is asked.
    virtual bool cancelled() const = 0;
};

// The staged file an upload sends: open for reading, its length, its name in the server folder
// and in the local folder it is staged in.
struct StagedFile {
    FILE* file = nullptr;
    std::int64_t length = 0;
    std::string name;
    std::string folder;
};

// How an upload ended: 0 delivered, else an error code (FtpText.h); `unsent`: delivered
// without sending, by an earlier upload whose answer was lost.
struct PutEnd {
    int result = 0;
    bool unsent = false;
};

// The protocol's memory of one connection. Worked on the engine's thread; the refusals may
// be read and set from the callers' side too.
class UploadProtocol {
public:
    // A new connection to `server` (the account and host, "typist@ftp.example.com").
    void connected(const std::string& server);
    // The server folder changed; `commandPrefix` is what names in it are prefixed with in
    // commands (FtpText.h folderCommandPrefix).
    void folderChanged(const std::string& commandPrefix);
    // The connection is gone: everything but the refusals is forgotten.
    void reset();

    PutEnd put(ServerCommands& server, const StagedFile& file);
    // After a delivered put: the name the server gave the file where it kept it under another
    // than its own ("NAME.1"); empty otherwise.
    const std::string& storedAs() const { return storedAs_; }
    // After a put: what the status says of it beyond its code (where the server keeps the file,
    // what it keeps that cannot be replaced, why the file cannot go); empty when nothing.
    const std::string& remark() const { return remark_; }

    // The wall clock, in seconds since 1970 (UTC), that a store's time is told by.
    void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

    int refusals() const { return refusals_.load(); }
    void setRefusals(int refusals) { refusals_ = refusals; }

    // The temporary name an upload of `name` goes to in the server folder, and its short form
    // for servers that refuse the temporary's name.
    static std::string tempName(const std::string& name);
    static std::string shortTempName(const std::string& name);

private:
    enum class Stored { Done, Refused, NameRefused, Forbidden, Lost, TimedOut };
    enum class Renamed { Done, Refused, RefusedForGood, Lost };
    enum class Temporary { There, Gone, Unknown };
    // What the server shows of one entry: its size and, where it tells one, when it changed.
    struct Entry {
        std::int64_t size = 0;
        std::string modified;
    };
    // What the server held of a name before a store under it: its entry, and where the folder
    // could be listed, the names "NAME.N" beside it; `part`: a name under which an earlier cut
    // store of the file left a part of it.
    struct Picture {
        std::optional<Entry> held;
        bool listed = false;
        std::set<std::string> beside;
        std::string part;
    };
    // What a store's proof found: the store is there (under `name` where the server kept it
    // beside the held one), not there, or a part of the file under `name`; Unknown: a request
    // dropped, nothing is told.
    struct Found {
        enum { Ours, Nothing, Part, KeptItsOwn, Unknown } what = Nothing;
        std::string name;
    };

    std::string commandPath(const std::string& name) const { return prefix_ + name; }
    std::string destination() const { return server_ + " " + prefix_; }
    bool refuses(int what) const { return (refusals_.load() & what) != 0; }
    void learn(ServerCommands& c, int what);

    ServerCommands::End removeQuietly(ServerCommands& c, const std::vector<std::string>& names, bool known = false,
                                      bool* gone = nullptr);
    void removeLeftovers(ServerCommands& c);
    PutEnd putWatched(ServerCommands& c, const StagedFile& f);
    std::optional<std::int64_t> serverSize(ServerCommands& c, const std::string& name);
    std::optional<Entry> entryOf(ServerCommands& c, const std::string& name);
    std::optional<std::set<std::string>> namesInFolder(ServerCommands& c);
    std::optional<Picture> pictureOf(ServerCommands& c, const std::string& name);
    void notePicture(const StagedFile& f, const Picture& p);
    Found found(ServerCommands& c, const StagedFile& f, const Picture& before, bool live);
    std::optional<PutEnd> recoverStore(ServerCommands& c, const StagedFile& f, const SentNote& note);
    void sayRefused(const StagedFile& f, const Picture& before);
    Temporary temporaryState(ServerCommands& c, const std::string& temp, const StagedFile& f);
    std::optional<PutEnd> recoverUnanswered(ServerCommands& c, const StagedFile& f);
    void writeNote(const StagedFile& f, SentNote note, bool sync = false);
    void noteRename(const StagedFile& f, const std::string& temp);
    std::string freeTemporary(const std::string& temp) const;
    Stored store(ServerCommands& c, const std::string& target);
    int storeProven(ServerCommands& c, const StagedFile& f, const std::string& target, Stored* stored = nullptr,
                    bool* seen = nullptr);
    int storeTemporary(ServerCommands& c, const StagedFile& f, std::string& temp);
    Renamed rename(ServerCommands& c, const std::string& from, const std::string& to, bool* fromTaken);
    std::optional<int> renameIntoPlace(ServerCommands& c, const StagedFile& f, const std::string& temp);

    std::string server_;
    std::string prefix_;
    bool leftoversPending_ = false;
    std::set<std::string> leftoversSeen_;    // temporaries the sweep of the server folder found
    std::set<std::string> heldTemporaries_;  // temporaries of ours the server holds and would not let go
    bool swept_ = false;                     // the sweep listed the folder: a temporary it did not show is free
    bool broken_ = false;                    // a request of the running upload ended in a drop or a time-out
    std::string storedAs_;                   // the name the server gave the running upload's file
    std::string remark_;                     // what the status says of the running upload
    std::string part_;                       // where an earlier cut store left a part of the running upload's file
    std::string passedOver_;                 // a temporary of its name the server holds, which the upload went round
    std::int64_t storeStarted_ = 0;          // the wall clock around the last store, seconds
    std::int64_t storeEnded_ = 0;
    std::function<std::int64_t()> clock_;
    std::atomic<int> refusals_{0};
};

}  // namespace vb::ftp
