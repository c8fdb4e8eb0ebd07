// The upload protocol against a scripted server: each test gives the answers a server of one
// kind gives, in order, and checks every request the protocol makes of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>

#include "platform/ftp/FtpEngine.h"
#include "platform/ftp/FtpText.h"
#include "platform/ftp/SentNote.h"
#include "platform/ftp/UploadProtocol.h"
#include "support/TestSupport.h"

namespace vb::ftp {
namespace {

using End = ServerCommands::End;

// One request the script expects and what the server answers it with. Commands sent together
// are written joined by "; ", a store as "STOR name", a listing by its command.
struct Step {
    std::string request;
    End end = End::Done;
    std::vector<std::string> replies;
    std::string listing;
};

Step ok(std::string request, std::vector<std::string> replies = {}) {
    return {std::move(request), End::Done, std::move(replies), {}};
}
Step refused(std::string request, std::vector<std::string> replies) {
    return {std::move(request), End::Refused, std::move(replies), {}};
}
Step lost(std::string request) { return {std::move(request), End::Lost, {}, {}}; }
Step listed(std::string request, std::string text) {
    return {std::move(request), End::Done, {"226 Done."}, std::move(text)};
}
Step stored(const std::string& name) { return ok("STOR " + name, {"150 Opening.", "226 Done."}); }

class ScriptedServer : public ServerCommands {
public:
    explicit ScriptedServer(std::vector<Step> script) : script_(script.begin(), script.end()) {}

    // Every request made, in order, in the script's form.
    std::vector<std::string> requests;
    // The operation is given up once this many requests have been made.
    size_t cancelAfter = SIZE_MAX;

    Answer commands(const std::vector<std::string>& list) override {
        std::string joined;
        for (const auto& c : list) joined += (joined.empty() ? "" : "; ") + c;
        const Step s = next(joined);
        return {s.end, s.replies};
    }
    std::optional<std::string> listing(const std::string& command) override {
        const Step s = next(command);
        listingLost_ = s.end == End::Lost || s.end == End::TimedOut;
        if (s.end != End::Done) return std::nullopt;
        return s.listing;
    }
    bool listingLost() const override { return listingLost_; }
    Answer store(const std::string& target) override {
        const Step s = next("STOR " + target);
        return {s.end, s.replies};
    }
    bool cancelled() const override { return requests.size() >= cancelAfter; }

    bool scriptDone() const { return script_.empty(); }

private:
    Step next(const std::string& request) {
        requests.push_back(request);
        if (script_.empty()) {
            ADD_FAILURE() << "unscripted request: " << request;
            return lost(request);
        }
        Step s = script_.front();
        script_.pop_front();
        EXPECT_EQ(request, s.request);
        return s;
    }
    std::deque<Step> script_;
    bool listingLost_ = false;
};

std::vector<std::string> requestsOf(const std::vector<Step>& script) {
    std::vector<std::string> out;
    for (const auto& s : script) out.push_back(s.request);
    return out;
}

// The sweep of a folder with nothing of ours in it.
const std::vector<Step> kEmptySweep = {listed("NLST -a", ""), listed("NLST", "")};

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class UploadProtocolTest : public ::testing::Test {
protected:
    test::TempDir dir;
    UploadProtocol protocol;
    std::unique_ptr<FILE, int (*)(FILE*)> file{nullptr, std::fclose};

    void SetUp() override {
        protocol.connected("typist@ftp.typing.test");
        protocol.folderChanged("/in/");
    }

    StagedFile staged(const std::string& name, const std::string& bytes) {
        test::writeFile(dir.path() / name, bytes);
        file.reset(std::fopen((dir.path() / name).c_str(), "rb"));
        return {file.get(), static_cast<std::int64_t>(bytes.size()), name, dir.path().string()};
    }

    // Runs one upload against the script; every step must be asked for, in order.
    PutEnd run(const StagedFile& f, const std::vector<Step>& script, size_t cancelAfter = SIZE_MAX) {
        ScriptedServer server(script);
        server.cancelAfter = cancelAfter;
        const PutEnd end = protocol.put(server, f);
        if (cancelAfter == SIZE_MAX) {
            EXPECT_EQ(server.requests, requestsOf(script));
            EXPECT_TRUE(server.scriptDone());
        }
        return end;
    }

    std::optional<SentNote> note(const std::string& name) { return readSentNote(dir.path(), name); }
};

TEST_F(UploadProtocolTest, AFileGoesUnderItsTemporaryIsProvedAndRenamedWithItsNoteWrittenFirst) {
    const auto f = staged("a.dss", "12345");
    const auto end =
        run(f, kEmptySweep + std::vector<Step>{
                                 stored(".a.dss.vbup"),
                                 ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                                 ok("RNFR /in/.a.dss.vbup; RNTO /in/a.dss", {"350 Ready.", "250 Renamed."}),
                             });
    EXPECT_EQ(end.result, 0);
    EXPECT_FALSE(end.unsent);
    // The note stays for the caller, who removes it with the staged file.
    ASSERT_TRUE(note("a.dss"));
    EXPECT_EQ(note("a.dss")->command, "RNFR .a.dss.vbup");
    EXPECT_EQ(note("a.dss")->server, "typist@ftp.typing.test /in/");
    EXPECT_EQ(note("a.dss")->length, 5);
    EXPECT_EQ(protocol.refusals(), 0);

    // The folder is swept once: the next upload goes straight to its store.
    const auto g = staged("b.dss", "12");
    EXPECT_EQ(run(g, {stored(".b.dss.vbup"), ok("*SIZE /in/.b.dss.vbup", {"213 2"}),
                      ok("RNFR /in/.b.dss.vbup; RNTO /in/b.dss")})
                  .result,
              0);
}

TEST_F(UploadProtocolTest, LeftoversOfOursAreDeletedAndOnlyTheyAndAServerThatHoldsTheNameStillGetsTheFile) {
    const auto f = staged("a.dss", "12345");
    const auto end =
        run(f, {
                   listed("NLST -a", ".\r\n..\r\n.a.dss.vbup\r\nother.dss\r\n/in/.b.wav.vbup\r\na.dss\r\n"),
                   ok("*DELE /in/.a.dss.vbup; *DELE /in/.b.wav.vbup"),
                   // a.dss at the staged length is no proof of anything without a note
                   stored(".a.dss.vbup"),
                   ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                   ok("RNFR /in/.a.dss.vbup; RNTO /in/a.dss"),
               });
    EXPECT_EQ(end.result, 0);
}

TEST_F(UploadProtocolTest, AProofThatFailsDeletesTheTemporaryAndTellsTheFileWasNotConfirmed) {
    const auto f = staged("a.dss", "12345");
    // No SIZE, no MLST: the name's own listing, then the folder's with its dot names.
    const auto end = run(f, kEmptySweep + std::vector<Step>{
                                              stored(".a.dss.vbup"),
                                              ok("*SIZE /in/.a.dss.vbup", {"500 Unknown command."}),
                                              ok("*MLST /in/.a.dss.vbup", {"500 Unknown command."}),
                                              listed("LIST .a.dss.vbup", ""),
                                              listed("LIST -a", "-rw-r--r-- 1 u g 4 Dec 16 09:00 .a.dss.vbup\r\n"),
                                              ok("*DELE /in/.a.dss.vbup", {"250 Deleted."}),
                                          });
    EXPECT_EQ(end.result, NotConfirmed);
    EXPECT_FALSE(note("a.dss"));
}

TEST_F(UploadProtocolTest, AServerThatForbidsDotNamesGetsTheTemporaryWithoutItsDotFromThenOn) {
    const auto f = staged("a.dss", "12345");
    EXPECT_EQ(run(f, kEmptySweep +
                         std::vector<Step>{
                             refused("STOR .a.dss.vbup", {"550 Permission denied."}),
                             stored("a.dss.vbup"),
                             ok("*SIZE /in/a.dss.vbup", {"213 5"}),
                             ok("RNFR /in/a.dss.vbup; RNTO /in/a.dss"),
                         })
                  .result,
              0);
    EXPECT_EQ(protocol.refusals(), RefusesDotNames);
    const auto g = staged("b.dss", "12");
    EXPECT_EQ(
        run(g, {stored("b.dss.vbup"), ok("*SIZE /in/b.dss.vbup", {"213 2"}), ok("RNFR /in/b.dss.vbup; RNTO /in/b.dss")})
            .result,
        0);
}

TEST_F(UploadProtocolTest, AnUploadOnlyAccountGetsFilesUnderTheirOwnNamesAndIsAskedNoDeleteAgain) {
    const auto f = staged("a.dss", "12345");
    EXPECT_EQ(run(f, kEmptySweep +
                         std::vector<Step>{
                             stored(".a.dss.vbup"),
                             ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                             refused("RNFR /in/.a.dss.vbup; RNTO /in/a.dss", {"550 Permission denied."}),
                             ok("*DELE /in/.a.dss.vbup", {"550 Permission denied."}),
                             ok("*SIZE /in/a.dss", {"550 No such file."}),
                             ok("*MLST /in/a.dss", {"550 No such file."}),
                             stored("a.dss"),
                             ok("*SIZE /in/a.dss", {"213 5"}),
                         })
                  .result,
              0);
    EXPECT_EQ(protocol.refusals(), RefusesRename | RefusesDelete);
    EXPECT_EQ(protocol.storedAs(), "");
    // What the server held of the name went beside the file before the store.
    ASSERT_TRUE(note("a.dss"));
    EXPECT_EQ(note("a.dss")->command, "STOR a.dss");
    EXPECT_FALSE(note("a.dss")->heldSize);

    // A later connection told what this one learnt asks for neither, not even in its sweep.
    UploadProtocol later;
    later.setRefusals(protocol.refusals());
    later.connected("typist@ftp.typing.test");
    later.folderChanged("/in/");
    const auto g = staged("b.dss", "12");
    ScriptedServer server({listed("NLST -a", ".a.dss.vbup\r\n"), ok("*SIZE /in/b.dss", {"550 No such file."}),
                           ok("*MLST /in/b.dss", {"550 No such file."}), stored("b.dss"),
                           ok("*SIZE /in/b.dss", {"213 2"})});
    EXPECT_EQ(later.put(server, g).result, 0);
    EXPECT_EQ(server.requests, (std::vector<std::string>{"NLST -a", "*SIZE /in/b.dss", "*MLST /in/b.dss", "STOR b.dss",
                                                         "*SIZE /in/b.dss"}));
}

// An upload-only account that keeps both files, holding the name at the file's length: the
// held entry is the same after the store (size and time), so the size of the name proves
// nothing; ours is the new "a.dss.1" of its length, and nothing is deleted.
TEST_F(UploadProtocolTest, AServerThatKeepsBothFilesHasOursUnderTheNewNameItGaveIt) {
    protocol.setRefusals(RefusesRename | RefusesDelete);
    const auto f = staged("a.dss", "12345");
    const std::vector<Step> held = {ok("*SIZE /in/a.dss", {"213 5"}), ok("*MDTM /in/a.dss", {"213 20261216090000"})};
    EXPECT_EQ(
        run(f, std::vector<Step>{listed("NLST -a", "a.dss\r\nb.dss\r\na.dss.2x\r\n")} + held +
                   std::vector<Step>{listed("NLST -a", "a.dss\r\nb.dss\r\na.dss.2x\r\n"), stored("a.dss")} + held +
                   std::vector<Step>{listed("NLST -a", "a.dss\r\na.dss.1\r\nb.dss\r\na.dss.2x\r\n"),
                                     ok("*SIZE /in/a.dss.1", {"213 5"})})
            .result,
        0);
    EXPECT_EQ(protocol.storedAs(), "a.dss.1");

    // The held entry changed (a server that replaced it): that proves the store.
    const auto g = staged("b.dss", "12");
    EXPECT_EQ(run(g, {ok("*SIZE /in/b.dss", {"213 2"}), ok("*MDTM /in/b.dss", {"213 20261216090000"}),
                      listed("NLST -a", "a.dss\r\nb.dss\r\n"), stored("b.dss"), ok("*SIZE /in/b.dss", {"213 2"}),
                      ok("*MDTM /in/b.dss", {"213 20261217100000"})})
                  .result,
              0);
    EXPECT_EQ(protocol.storedAs(), "");
}

// On an account that can neither rename nor delete, what the server holds of the name is read
// before a store under it; where that read drops, nothing is stored in this attempt.
TEST_F(UploadProtocolTest, AStoreUnderItsOwnNameWaitsWhereWhatTheServerHeldCannotBeRead) {
    protocol.setRefusals(RefusesRename | RefusesDelete);
    const std::vector<Step> sweep = {listed("NLST -a", "a.dss\r\n")};
    const struct {
        const char* what;
        std::vector<Step> script;
    } cases[] = {
        // The drop ends the attempt: nothing follows it (it would go over a new connection).
        {"its size", sweep + std::vector<Step>{lost("*SIZE /in/a.dss")}},
        {"its listing", sweep + std::vector<Step>{ok("*SIZE /in/a.dss", {"500 Unknown command."}),
                                                  ok("*MLST /in/a.dss", {"500 Unknown command."}), lost("LIST a.dss")}},
        {"the folder's names",
         sweep + std::vector<Step>{ok("*SIZE /in/a.dss", {"213 5"}), ok("*MDTM /in/a.dss", {"213 20261216090000"}),
                                   lost("NLST -a")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        protocol.folderChanged("/in/");
        const auto f = staged("a.dss", "12345");
        EXPECT_EQ(run(f, c.script).result, ConnectionLost);
        EXPECT_FALSE(note("a.dss"));
    }
}

// What the server held is written beside the staged file before the store goes out: where the
// store's end was lost, the next attempt finishes the proof from it and sends nothing. A server
// that kept ours beside the held name has it there; one that did not hold the name has it under
// the name at the file's length.
TEST_F(UploadProtocolTest, AStoreWhoseEndWasLostIsProvedFromWhatTheServerHeldBeforeIt) {
    protocol.setRefusals(RefusesRename | RefusesDelete);
    const std::vector<Step> held = {ok("*SIZE /in/a.dss", {"213 5"}), ok("*MDTM /in/a.dss", {"213 20261216090000"})};
    const std::vector<Step> absent = {ok("*SIZE /in/a.dss", {"550 No such file."}),
                                      ok("*MLST /in/a.dss", {"550 No such file."})};
    const struct {
        const char* what;
        std::vector<Step> first, next;
        const char* storedAs;
    } cases[] = {
        {"kept beside the held one", held + std::vector<Step>{listed("NLST -a", "a.dss\r\n"), lost("STOR a.dss")},
         held + std::vector<Step>{listed("NLST -a", "a.dss\r\na.dss.1\r\n"), ok("*SIZE /in/a.dss.1", {"213 5"})},
         "a.dss.1"},
        {"under its own name",
         absent + std::vector<Step>{{"STOR a.dss", End::TimedOut, {}, {}}},
         {ok("*SIZE /in/a.dss", {"213 5"})},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        protocol.folderChanged("/in/");
        const auto f = staged("a.dss", "12345");
        EXPECT_NE(run(f, std::vector<Step>{listed("NLST -a", "a.dss\r\n")} + c.first).result, 0);
        ASSERT_TRUE(note("a.dss"));
        EXPECT_EQ(note("a.dss")->command, "STOR a.dss");
        const auto end = run(f, c.next);
        EXPECT_EQ(end.result, 0);
        EXPECT_TRUE(end.unsent);
        EXPECT_EQ(protocol.storedAs(), c.storedAs);
        EXPECT_EQ(protocol.remark(), *c.storedAs ? "The server keeps it as a.dss.1." : "");
    }
}

// A store cut in its data leaves a part of the file under the name, which an account that can
// neither replace nor delete keeps for good. The next attempt finds it from the picture and says
// it: a server that keeps both has the whole file beside it, one that refuses to store onto a
// name has the file wait, at every attempt, until the part is removed on the server.
TEST_F(UploadProtocolTest, APartACutStoreLeftIsNamedWithWhereTheWholeFileWent) {
    protocol.setRefusals(RefusesRename | RefusesDelete);
    const std::vector<Step> absent = {ok("*SIZE /in/a.dss", {"550 No such file."}),
                                      ok("*MLST /in/a.dss", {"550 No such file."})};
    const std::vector<Step> part = {ok("*SIZE /in/a.dss", {"213 3"}), ok("*MDTM /in/a.dss", {"213 20261216090000"})};
    const auto f = staged("a.dss", "12345");
    EXPECT_EQ(run(f, std::vector<Step>{listed("NLST -a", "b.dss\r\n")} + absent + std::vector<Step>{lost("STOR a.dss")})
                  .result,
              ConnectionLost);

    // Keeps both: the whole file goes to a.dss.1.
    {
        const auto end = run(f, std::vector<Step>{ok("*SIZE /in/a.dss", {"213 3"})} + part +
                                    std::vector<Step>{listed("NLST -a", "a.dss\r\nb.dss\r\n"), stored("a.dss")} + part +
                                    std::vector<Step>{listed("NLST -a", "a.dss\r\na.dss.1\r\nb.dss\r\n"),
                                                      ok("*SIZE /in/a.dss.1", {"213 5"})});
        EXPECT_EQ(end.result, 0);
        EXPECT_EQ(protocol.storedAs(), "a.dss.1");
        EXPECT_EQ(protocol.remark(),
                  "The server keeps a part of a.dss that cannot be replaced; the whole file is a.dss.1.");
    }
    // Refuses a store onto a name: the file waits, said so at each attempt.
    writeSentNote(dir.path(), "a.dss", SentNote{"STOR a.dss", "typist@ftp.typing.test /in/", 5, fileMark(f.file)});
    const std::vector<Step> refusedOntoPart =
        part + std::vector<Step>{listed("NLST -a", "a.dss\r\n"), refused("STOR a.dss", {"553 Could not create file."})};
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // First from a note that had the name absent, then from the one the refused store left.
        const std::vector<Step> recovery = attempt == 0 ? std::vector<Step>{ok("*SIZE /in/a.dss", {"213 3"})}
                                                        : part + std::vector<Step>{listed("NLST -a", "a.dss\r\n")};
        const auto end = run(f, recovery + refusedOntoPart);
        EXPECT_EQ(end.result, FileRefused);
        EXPECT_EQ(protocol.remark(),
                  "The server keeps a part of a.dss that cannot be replaced; the file waits until "
                  "the part is removed on the server.");
        ASSERT_TRUE(note("a.dss"));
        EXPECT_EQ(note("a.dss")->part, "a.dss");
    }
}

// A store onto a held name that the server answered 226 but left as it was is ours only where
// the entry's time lies within a second of the store: an older one is the server's own file,
// kept, and the dictation is not counted delivered. A name held by another file, refused, is
// said as such.
TEST_F(UploadProtocolTest, AHeldEntryTheStoreLeftAsItWasIsProofOnlyWithinTheServersClockStep) {
    protocol.setRefusals(RefusesRename | RefusesDelete);
    std::int64_t now = 1797411600;  // 2026-12-16 09:00:00 UTC
    protocol.setClock([&now] { return now; });
    const auto held = [](const char* time) {
        return std::vector<Step>{ok("*SIZE /in/a.dss", {"213 5"}), ok("*MDTM /in/a.dss", {std::string("213 ") + time})};
    };
    const struct {
        const char* time;
        int result;
        const char* remark;
    } cases[] = {
        {"20261216090000", 0, ""},
        {"20261216085959", 0, ""},
        {"20261216085930", NotConfirmed, "The server kept its own a.dss and did not store this file."},
        {"20201216090000", NotConfirmed, "The server kept its own a.dss and did not store this file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        protocol.folderChanged("/in/");
        const auto f = staged("a.dss", "12345");
        removeSentNote(dir.path(), "a.dss");
        const auto end = run(f, std::vector<Step>{listed("NLST -a", "a.dss\r\n")} + held(c.time) +
                                    std::vector<Step>{listed("NLST -a", "a.dss\r\n"), stored("a.dss")} + held(c.time) +
                                    std::vector<Step>{listed("NLST -a", "a.dss\r\n")});
        EXPECT_EQ(end.result, c.result);
        EXPECT_EQ(protocol.remark(), c.remark);
    }
    protocol.folderChanged("/in/");
    const auto f = staged("a.dss", "54321");
    removeSentNote(dir.path(), "a.dss");
    EXPECT_EQ(run(f, std::vector<Step>{listed("NLST -a", "a.dss\r\n")} + held("20201216090000") +
                         std::vector<Step>{listed("NLST -a", "a.dss\r\n"),
                                           refused("STOR a.dss", {"553 Could not create file."})})
                  .result,
              FileRefused);
    EXPECT_EQ(protocol.remark(),
              "The server holds a.dss already and can neither replace nor rename it; the file "
              "waits until a.dss is removed on the server.");
}

TEST_F(UploadProtocolTest, AServerThatDoesNotRenameOntoANameHasThatNameDeletedFirst) {
    const auto f = staged("a.dss", "12345");
    EXPECT_EQ(run(f, kEmptySweep +
                         std::vector<Step>{
                             stored(".a.dss.vbup"),
                             ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                             refused("RNFR /in/.a.dss.vbup; RNTO /in/a.dss", {"350 Ready.", "550 File exists."}),
                             ok("*SIZE /in/a.dss", {"213 9"}),
                             ok("*DELE /in/a.dss", {"250 Deleted."}),
                             ok("RNFR /in/.a.dss.vbup; RNTO /in/a.dss", {"350 Ready.", "250 Renamed."}),
                         })
                  .result,
              0);
    EXPECT_EQ(protocol.refusals(), 0);
}

// The connection drops as the held name is deleted: the rename is not tried again over a new
// connection (where the name still stands in its way), nothing is learnt, and the note and
// our temporary stay for the next attempt.
TEST_F(UploadProtocolTest, ADropAtTheDeleteOfAHeldNameTeachesNothing) {
    const auto f = staged("a.dss", "12345");
    EXPECT_EQ(run(f, kEmptySweep +
                         std::vector<Step>{
                             stored(".a.dss.vbup"),
                             ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                             refused("RNFR /in/.a.dss.vbup; RNTO /in/a.dss", {"350 Ready.", "550 File exists."}),
                             ok("*SIZE /in/a.dss", {"213 9"}),
                             lost("*DELE /in/a.dss"),
                         })
                  .result,
              ConnectionLost);
    EXPECT_EQ(protocol.refusals(), 0);
    EXPECT_TRUE(note("a.dss"));
}

TEST_F(UploadProtocolTest, ARefusalForNowOfTheRenameEndsTheFileOnlyAndLeavesNothingOfOurs) {
    const auto f = staged("a.dss", "12345");
    EXPECT_EQ(run(f, kEmptySweep +
                         std::vector<Step>{
                             stored(".a.dss.vbup"),
                             ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                             refused("RNFR /in/.a.dss.vbup; RNTO /in/a.dss", {"450 Busy."}),
                             ok("*DELE /in/.a.dss.vbup", {"250 Deleted."}),
                         })
                  .result,
              RenameRefused);
    EXPECT_FALSE(note("a.dss"));
    EXPECT_EQ(protocol.refusals(), 0);
}

TEST_F(UploadProtocolTest, ARenameWhoseAnswerWasLostIsNotSentAgainWhereTheServerHoldsTheFile) {
    const auto f = staged("a.dss", "12345");
    EXPECT_EQ(run(f, kEmptySweep +
                         std::vector<Step>{
                             stored(".a.dss.vbup"),
                             ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                             lost("RNFR /in/.a.dss.vbup; RNTO /in/a.dss"),
                         })
                  .result,
              ConnectionLost);
    ASSERT_TRUE(note("a.dss"));

    protocol.connected("typist@ftp.typing.test");
    protocol.folderChanged("/in/");
    // The temporary, asked for by its own name, is gone; the name holds the file's length.
    const auto end =
        run(f, kEmptySweep + std::vector<Step>{
                                 ok("*TYPE I; *SIZE /in/.a.dss.vbup", {"200 Binary.", "550 No such file."}),
                                 ok("*SIZE /in/a.dss", {"213 5"}),
                             });
    EXPECT_EQ(end.result, 0);
    EXPECT_TRUE(end.unsent);
}

// A server whose listings hide our temporary holds the name at the file's length, with other
// bytes (an earlier dictation of that name), while the rename's answer was lost before it was
// carried out: the temporary, asked for by its own name, is still there, so the rename is
// finished rather than the name taken for ours.
TEST_F(UploadProtocolTest, ARenameWhoseAnswerWasLostIsFinishedWhereTheServerStillHoldsTheTemporary) {
    struct Case {
        const char* what;
        std::vector<Step> asked;
    };
    const Case cases[] = {
        {"by its size", {ok("*TYPE I; *SIZE /in/.a.dss.vbup", {"200 Binary.", "213 5"})}},
        {"by MLST where SIZE is refused in that mode",
         {ok("*TYPE I; *SIZE /in/.a.dss.vbup", {"504 Not in this mode.", "550 Not a plain file."}),
          ok("*MLST /in/.a.dss.vbup", {"250-Listing", " type=file;size=5; /in/.a.dss.vbup", "250 End"})}},
        {"by a rename started from it, on a server with neither SIZE nor MLST",
         {ok("*TYPE I; *SIZE /in/.a.dss.vbup", {"200 Binary.", "500 Unknown command."}),
          ok("*MLST /in/.a.dss.vbup", {"500 Unknown command."}), ok("*RNFR /in/.a.dss.vbup", {"350 Ready."})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = staged("a.dss", "12345");
        writeSentNote(dir.path(), "a.dss",
                      SentNote{"RNFR .a.dss.vbup", "typist@ftp.typing.test /in/", 5, fileMark(f.file)});
        protocol.folderChanged("/in/");
        const Step renamed = ok("RNFR /in/.a.dss.vbup; RNTO /in/a.dss", {"350 Ready.", "250 Renamed."});
        const auto end = run(f, kEmptySweep + c.asked + std::vector<Step>{renamed});
        EXPECT_EQ(end.result, 0);
        EXPECT_TRUE(end.unsent);
    }
}

// What does not prove the temporary gone sends the file again: a size other than the file's,
// a 550 to SIZE that may only mean text mode, a 550 to RNFR from a server that does not start a
// rename from the name itself either.
TEST_F(UploadProtocolTest, ATemporaryNotProvedGoneSendsTheFileAgain) {
    struct Case {
        const char* what;
        std::vector<Step> asked;
    };
    const Case cases[] = {
        {"another size", {ok("*TYPE I; *SIZE /in/.a.dss.vbup", {"200 Binary.", "213 4"})}},
        {"no proof by any means",
         {ok("*TYPE I; *SIZE /in/.a.dss.vbup", {"500 Unknown command.", "550 Text mode."}),
          ok("*MLST /in/.a.dss.vbup", {"500 Unknown command."}), ok("*RNFR /in/.a.dss.vbup", {"550 No access."}),
          ok("*RNFR /in/a.dss", {"550 No access."})}},
        {"the connection lost while asked", {lost("*TYPE I; *SIZE /in/.a.dss.vbup")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = staged("a.dss", "12345");
        writeSentNote(dir.path(), "a.dss",
                      SentNote{"RNFR .a.dss.vbup", "typist@ftp.typing.test /in/", 5, fileMark(f.file)});
        protocol.folderChanged("/in/");
        const bool lostCase = c.asked.back().end == End::Lost;
        const auto then = lostCase ? std::vector<Step>{}
                                   : std::vector<Step>{stored(".a.dss.vbup"), ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                                                       ok("RNFR /in/.a.dss.vbup; RNTO /in/a.dss")};
        const auto end = run(f, kEmptySweep + c.asked + then);
        EXPECT_EQ(end.result, lostCase ? ConnectionLost : 0);
        EXPECT_FALSE(end.unsent);
        // A drop while asked tells nothing: the note stays for the next attempt.
        if (lostCase) {
            ASSERT_TRUE(note("a.dss"));
            EXPECT_EQ(note("a.dss")->command, "RNFR .a.dss.vbup");
        }
    }
}

// A dot temporary the server shows by no means (no SIZE, no MLST, hidden from every listing)
// cannot be proved: it goes, and the file goes under the temporary without its dot.
TEST_F(UploadProtocolTest, ATemporaryTheServerHidesForGoodIsStoredWithoutItsDot) {
    const auto f = staged("a.dss", "12345");
    EXPECT_EQ(run(f, kEmptySweep +
                         std::vector<Step>{
                             stored(".a.dss.vbup"),
                             ok("*SIZE /in/.a.dss.vbup", {"500 Unknown command."}),
                             ok("*MLST /in/.a.dss.vbup", {"500 Unknown command."}),
                             refused("LIST .a.dss.vbup", {"550 No such file."}),
                             listed("LIST -a", ""),
                             listed("LIST", ""),
                             ok("*DELE /in/.a.dss.vbup", {"250 Deleted."}),
                             stored("a.dss.vbup"),
                             ok("*SIZE /in/a.dss.vbup", {"500 Unknown command."}),
                             ok("*MLST /in/a.dss.vbup", {"500 Unknown command."}),
                             listed("LIST a.dss.vbup", "-rw-r--r-- 1 u g 5 Dec 16 09:00 a.dss.vbup\r\n"),
                             ok("RNFR /in/a.dss.vbup; RNTO /in/a.dss"),
                         })
                  .result,
              0);
    EXPECT_EQ(protocol.refusals(), RefusesDotNames);
}

// A read-only account refuses every form of store: the first file tries each, and from then on
// each file costs one store, in the first form, until the server takes one again; then nothing
// of what it refused is held against it.
TEST_F(UploadProtocolTest, AServerThatRefusesEveryStoreIsAskedOneStoreAFile) {
    const auto refusedAt = [](const std::string& name) {
        return refused("STOR " + name, {"550 " + name + ": Permission denied"});
    };
    const std::string shortTemp = UploadProtocol::shortTempName("a.dss");
    const auto f = staged("a.dss", "12345");
    EXPECT_EQ(run(f, kEmptySweep + std::vector<Step>{refusedAt(".a.dss.vbup"), refusedAt(shortTemp),
                                                     refusedAt("a.dss.vbup"), refusedAt(shortTemp.substr(1)),
                                                     ok("*SIZE /in/a.dss", {"550 No such file."}),
                                                     ok("*MLST /in/a.dss", {"550 No such file."}), refusedAt("a.dss")})
                  .result,
              FileRefused);
    EXPECT_EQ(protocol.refusals(), RefusesStores);
    const auto g = staged("b.dss", "12");
    EXPECT_EQ(run(g, {refusedAt(".b.dss.vbup")}).result, FileRefused);
    EXPECT_EQ(protocol.refusals(), RefusesStores);
    // The server takes a store again: it is one the protocol knows nothing of.
    EXPECT_EQ(run(g, {stored(".b.dss.vbup"), ok("*SIZE /in/.b.dss.vbup", {"213 2"}),
                      ok("RNFR /in/.b.dss.vbup; RNTO /in/b.dss")})
                  .result,
              0);
    EXPECT_EQ(protocol.refusals(), 0);
}

TEST_F(UploadProtocolTest, ANoteOfAnotherServerOrWithOurTemporaryStillThereIsStaleAndTheFileIsSent) {
    const auto f = staged("a.dss", "12345");
    writeSentNote(dir.path(), "a.dss", SentNote{"RNFR .a.dss.vbup", "typist@ftp.other.test /in/", 5, fileMark(f.file)});
    EXPECT_EQ(run(f, kEmptySweep + std::vector<Step>{stored(".a.dss.vbup"), ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                                                     ok("RNFR /in/.a.dss.vbup; RNTO /in/a.dss")})
                  .result,
              0);
    EXPECT_EQ(note("a.dss")->server, "typist@ftp.typing.test /in/");

    // The rename's note, but our temporary lies beside the name: the rename never happened.
    protocol.folderChanged("/in/");
    EXPECT_EQ(run(f, {listed("NLST -a", ".a.dss.vbup\r\n"), ok("*DELE /in/.a.dss.vbup"), stored(".a.dss.vbup"),
                      ok("*SIZE /in/.a.dss.vbup", {"213 5"}), ok("RNFR /in/.a.dss.vbup; RNTO /in/a.dss")})
                  .result,
              0);
}

// A note larger than any the program writes is damaged, whatever its first lines say: here
// the rename's note for this very file, which a server holding the name at the file's length
// would have delivered unsent. It is not believed, nor read whole (a huge one costs no memory),
// and the file is sent again, its new note written in its place.
TEST_F(UploadProtocolTest, ANoteLargerThanAnyNoteIsNotBelievedAndTheFileIsSentAgain) {
    for (const std::uintmax_t size : {std::uintmax_t{1} << 20 | 1, std::uintmax_t{16} << 30}) {
        SCOPED_TRACE(size);
        const auto f = staged("a.dss", "12345");
        ASSERT_TRUE(writeSentNote(dir.path(), "a.dss",
                                  SentNote{"RNFR .a.dss.vbup", "typist@ftp.typing.test /in/", 5, fileMark(f.file)}));
        const auto path = dir.path() / sentNoteName("a.dss");
        std::filesystem::resize_file(path, size);  // sparse: no block of it is written
        protocol.folderChanged("/in/");
        const auto end =
            run(f, kEmptySweep + std::vector<Step>{stored(".a.dss.vbup"), ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                                                   ok("RNFR /in/.a.dss.vbup; RNTO /in/a.dss")});
        EXPECT_EQ(end.result, 0);
        EXPECT_FALSE(end.unsent);
        EXPECT_LT(std::filesystem::file_size(path), 4096u);
    }
}

// Nor does the program write one: a picture that would not fit leaves no note at all, rather
// than an older one beside the file.
TEST_F(UploadProtocolTest, ANoteTooLargeToBeBelievedIsNotWritten) {
    const auto f = staged("a.dss", "12345");
    ASSERT_TRUE(writeSentNote(dir.path(), "a.dss",
                              SentNote{"RNFR .a.dss.vbup", "typist@ftp.typing.test /in/", 5, fileMark(f.file)}));
    SentNote huge{"STOR a.dss", "typist@ftp.typing.test /in/", 5, fileMark(f.file)};
    for (int n = 1; n <= 100000; ++n) huge.beside.push_back("a.dss." + std::to_string(n));
    EXPECT_FALSE(writeSentNote(dir.path(), "a.dss", huge));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / sentNoteName("a.dss")));
}

TEST_F(UploadProtocolTest, AStoreRefusedOrCutEndsTheUploadWithWhatTheServerSaid) {
    struct Case {
        const char* what;
        Step store;
        std::vector<Step> then;
        int result;
    };
    const Case cases[] = {
        {"refused for now", refused("STOR .a.dss.vbup", {"452 No space."}), {}, FileRefused},
        {"refused once opened: what it holds of ours goes",
         refused("STOR .a.dss.vbup", {"150 Opening.", "552 Quota exceeded."}),
         {ok("*DELE /in/.a.dss.vbup")},
         FileRefused},
        {"cut", lost("STOR .a.dss.vbup"), {}, ConnectionLost},
        {"no answer", {"STOR .a.dss.vbup", End::TimedOut, {}, {}}, {}, TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        protocol.folderChanged("/in/");
        const auto f = staged("a.dss", "12345");
        EXPECT_EQ(run(f, kEmptySweep + std::vector<Step>{c.store} + c.then).result, c.result);
        // A store whose end is not known stays noted; an answered one leaves no note.
        const auto noted = note("a.dss");
        EXPECT_EQ(noted ? noted->command : "", c.result == FileRefused ? "" : "STOR .a.dss.vbup");
        removeSentNote(dir.path(), "a.dss");
    }
}

// A server that keeps every file would not let the sweep delete temporaries of ours (a part a
// cut store left, or a whole one of another file): none is stored onto, the file goes under the
// first temporary name the server does not hold, is proved and renamed from there, and the one
// of its own name is said. Known to refuse deletes, the server is not asked to delete them.
TEST_F(UploadProtocolTest, ATemporaryTheServerWillNotLetGoIsNeverStoredOnto) {
    const std::string held = ".\r\n..\r\n.a.dss.vbup\r\n.a.dss.2.vbup\r\n";
    const std::vector<Step> deliver = {stored(".a.dss.3.vbup"), ok("*SIZE /in/.a.dss.3.vbup", {"213 5"}),
                                       ok("RNFR /in/.a.dss.3.vbup; RNTO /in/a.dss")};
    const struct {
        const char* what;
        int known;
        std::vector<Step> sweep;
    } cases[] = {
        {"deletes refused",
         0,
         {listed("NLST -a", held), ok("*DELE /in/.a.dss.2.vbup; *DELE /in/.a.dss.vbup",
                                      {"550 Could not delete .a.dss.2.vbup: Operation not permitted",
                                       "550 Could not delete .a.dss.vbup: Operation not permitted"})}},
        {"deletes known refused", RefusesDelete, {listed("NLST -a", held)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        protocol.setRefusals(c.known);
        protocol.folderChanged("/in/");
        const auto f = staged("a.dss", "12345");
        EXPECT_EQ(run(f, c.sweep + deliver).result, 0);
        EXPECT_EQ(protocol.refusals(), RefusesDelete);
        EXPECT_EQ(protocol.remark(),
                  "The server keeps a part of .a.dss.vbup that cannot be replaced; the whole file is a.dss.");
    }
}

// The store of a temporary is noted before it goes out. Where its answer was lost and the server
// would not let the temporary go, the temporary at the file's whole length is this file's (its
// name was free when the store went out): it is renamed into place and the file is not sent
// again. A part of it stays, and the file goes round it.
TEST_F(UploadProtocolTest, ATemporaryWhoseStoreWasNotAnsweredIsRenamedWhereTheServerKeptItWhole) {
    const std::vector<Step> sweep = {
        listed("NLST -a", ".a.dss.vbup\r\n"),
        ok("*DELE /in/.a.dss.vbup", {"550 Could not delete .a.dss.vbup: Operation not permitted"})};
    const struct {
        const char* what;
        std::string size;
        std::vector<Step> then;
        bool unsent;
    } cases[] = {
        {"whole", "213 5", {ok("RNFR /in/.a.dss.vbup; RNTO /in/a.dss")}, true},
        {"a part",
         "213 3",
         {stored(".a.dss.2.vbup"), ok("*SIZE /in/.a.dss.2.vbup", {"213 5"}),
          ok("RNFR /in/.a.dss.2.vbup; RNTO /in/a.dss")},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        removeSentNote(dir.path(), "a.dss");
        protocol.setRefusals(0);
        protocol.folderChanged("/in/");
        const auto f = staged("a.dss", "12345");
        EXPECT_EQ(run(f, kEmptySweep + std::vector<Step>{{"STOR .a.dss.vbup", End::Lost, {"150 Opening."}, {}}}).result,
                  ConnectionLost);
        ASSERT_TRUE(note("a.dss"));
        EXPECT_EQ(note("a.dss")->command, "STOR .a.dss.vbup");
        protocol.folderChanged("/in/");
        const auto end = run(f, sweep + std::vector<Step>{ok("*SIZE /in/.a.dss.vbup", {c.size})} + c.then);
        EXPECT_EQ(end.result, 0);
        EXPECT_EQ(end.unsent, c.unsent);
    }
}

// A rename refused for good is noted beside the file before anything else goes out, with what
// the server refuses: a program started afresh after a power cut, knowing nothing of the server,
// learns it from the note and sends the file under its own name, no second temporary.
TEST_F(UploadProtocolTest, ARefusedRenameIsNotedSoThatAStartAfreshStoresNoSecondTemporary) {
    const auto f = staged("a.dss", "12345");
    EXPECT_EQ(run(f, kEmptySweep +
                         std::vector<Step>{stored(".a.dss.vbup"), ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                                           refused("RNFR /in/.a.dss.vbup; RNTO /in/a.dss", {"550 Rename/move failure"}),
                                           lost("*DELE /in/.a.dss.vbup")})
                  .result,
              ConnectionLost);
    ASSERT_TRUE(note("a.dss"));
    EXPECT_EQ(note("a.dss")->refusals, RefusesRename);

    UploadProtocol afresh;
    afresh.connected("typist@ftp.typing.test");
    afresh.folderChanged("/in/");
    const std::vector<Step> script = {
        listed("NLST -a", ".a.dss.vbup\r\n"),
        ok("*DELE /in/.a.dss.vbup", {"550 Could not delete .a.dss.vbup: Operation not permitted"}),
        ok("*SIZE /in/a.dss", {"550 No such file."}),
        ok("*MLST /in/a.dss", {"550 No such file."}),
        stored("a.dss"),
        ok("*SIZE /in/a.dss", {"213 5"}),
    };
    ScriptedServer server(script);
    EXPECT_EQ(afresh.put(server, f).result, 0);
    EXPECT_EQ(server.requests, requestsOf(script));
    EXPECT_EQ(afresh.refusals(), RefusesRename | RefusesDelete);
}

TEST_F(UploadProtocolTest, AnOperationGivenUpAsksNothingMore) {
    const auto f = staged("a.dss", "12345");
    const std::vector<Step> script = kEmptySweep + std::vector<Step>{
                                                       stored(".a.dss.vbup"),
                                                       ok("*SIZE /in/.a.dss.vbup", {"213 5"}),
                                                   };
    ScriptedServer server(script);
    server.cancelAfter = 3;  // given up while the store runs
    EXPECT_EQ(protocol.put(server, f).result, TimedOut);
    EXPECT_EQ(server.requests, (std::vector<std::string>{"NLST -a", "NLST", "STOR .a.dss.vbup"}));
}

}  // namespace
}  // namespace vb::ftp
