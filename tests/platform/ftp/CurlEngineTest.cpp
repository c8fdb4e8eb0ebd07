// The FTP engine against a real server on the loopback interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>

#include "platform/ftp/CurlEngine.h"
#include "platform/ftp/FtpText.h"
#include "platform/ftp/SentNote.h"
#include "faults/FtpServerProcess.h"
#include "support/TestSupport.h"

namespace vb::ftp {
namespace {

using faults::FtpServerProcess;
using faults::FtpServerSettings;

// Tests connect by this name; the engine's route for it leads to the local server, whatever port
// that server got.
constexpr const char* kHost = "ftp.typing.test";
constexpr const char* kUser = "typist";
constexpr const char* kPassword = "Pw-7731-secret";

// The seed is fixed, so a failure can be repeated and two calls give the same leading bytes:
// randomBytes(4000) equals the first 4000 bytes of randomBytes(5000).
std::string randomBytes(size_t n) {
    std::mt19937 gen(42);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen());
    return s;
}

bool logHolds(const std::vector<std::string>& log, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. A longer command with the same beginning counts as well.
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

std::string textOf(Engine& e, int code) {
    char buffer[128];
    int n = e.fceErrorText(0, code, buffer, 128);
    // A positive result is the length of the text; zero or a negative one gives an empty string,
    // which the callers treat as no text.
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// Waits for a started operation (a result above 0) to end; its result.
int settle(CurlEngine& e, int started) {
    int r = started;
    // A start that already failed or finished is returned untouched. The 600 rounds of up to 100
    // ms bound the wait to about a minute; an operation still running then comes back above 0, so
    // a check for 0 fails instead of hanging.
    for (int i = 0; r > 0 && i < 600; ++i) {
        e.waitForOperation(std::chrono::milliseconds(100));
        r = e.fceDriver(0);
    }
    return r;
}

// Drives a started transfer to its end; the highest byte count seen goes to `peak`.
int drive(CurlEngine& e, int& peak) {
    peak = 0;
    // Starts above 0 so that the driver is called at least once, since the caller passes no result
    // of its own.
    int r = 1;
    for (int i = 0; r > 0 && i < 600; ++i) {
        e.waitForOperation(std::chrono::milliseconds(100));
        r = e.fceDriver(0);
        // Read after each driver call, the last one included, so the count at the moment the
        // transfer ends is part of the peak.
        peak = std::max(peak, e.fceGetInteger(0, OptionBytesSent));
    }
    return r;
}

// One server process serves the whole suite, while each test makes its own engine. Files put on
// the server stay there for later tests, so a test that checks for a new file needs a name of its
// own or must remove the old one first.
class Loopback : public ::testing::Test {
protected:
    static std::unique_ptr<test::TempDir> dir;
    static std::unique_ptr<FtpServerProcess> server;

    static void SetUpTestSuite() {
        // The folder comes first because the server's root and state lie inside it.
        dir = std::make_unique<test::TempDir>();
        server = std::make_unique<FtpServerProcess>(
            FtpServerSettings{kUser, kPassword, dir->path() / "root", dir->path() / "state", false});
        std::filesystem::create_directories(dir->path() / "root" / "in" / "typing pool");
        std::filesystem::create_directories(dir->path() / "local");
    }
    static void TearDownTestSuite() {
        // The server goes before the folder it works in; the other way round, a running process
        // would lose its root and state.
        server.reset();
        dir.reset();
    }

    // Reading the log also empties it, so the commands of the previous test are dropped and each
    // test judges its own.
    void SetUp() override { server->newCommands(); }

    std::unique_ptr<CurlEngine> engine(const std::string& host = kHost) {
        CurlEngineOptions o;
        // The route is keyed by the same text that is later given to fceConnect, a port in it
        // included. A test that connects by another spelling has to pass that spelling here.
        o.routes.push_back({host, "127.0.0.1", server->port()});
        return std::make_unique<CurlEngine>(o);
    }

    std::filesystem::path local(const std::string& name) const { return dir->path() / "local" / name; }
    std::filesystem::path remote(const std::string& rel) const { return dir->path() / "root" / rel; }

    // Connected, local and server folders set, binary mode.
    std::unique_ptr<CurlEngine> ready(const std::string& serverDir, bool passive) {
        // EXPECT is used throughout because ASSERT needs a function returning void; after a
        // failure here the engine is still handed back and the test goes on.
        auto e = engine();
        EXPECT_EQ(settle(*e, e->fceConnect(0, kHost, kUser, kPassword)), 0);
        EXPECT_GE(e->fceSetLocalDir(0, (dir->path() / "local").string()), 0);
        EXPECT_EQ(settle(*e, e->fceSetServerDir(0, serverDir)), 0);
        e->fceSetMode(0, 'B');
        // Without this call the engine stays in active mode, which the active round of the
        // megabyte test relies on.
        if (passive) e->fceSetInteger(0, OptionPassive, 1);
        // With waiting off, fcePutFile only starts the upload and the test drives it. Setting the
        // option to 1 later is the final call, whose result tells whether the file was delivered.
        e->fceSetInteger(0, OptionWaitForTransfer, 0);
        return e;
    }
};

// Static members need a definition outside the class. Both stay null until SetUpTestSuite fills
// them.
std::unique_ptr<test::TempDir> Loopback::dir;
std::unique_ptr<FtpServerProcess> Loopback::server;

TEST_F(Loopback, AMegabyteArrivesByteIdenticalWithTheCountRisingToItsSize) {
    const std::string bytes = randomBytes(1 << 20);
    test::writeFile(local("one.wav"), bytes);
    for (bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        // Without this the second round could pass on the file that the first one left.
        std::filesystem::remove(remote("in/one.wav"));
        server->newCommands();
        auto e = ready("in", passive);
        EXPECT_EQ(e->fceGetLocalFSize(0, "one.wav"), 1 << 20);
        ASSERT_GE(e->fcePutFile(0, "one.wav"), 0);
        int peak = 0;
        // The 0 says that the transfer has ended, not that the file was delivered; that verdict
        // comes from the final call below.
        EXPECT_EQ(drive(*e, peak), 0);
        EXPECT_EQ(peak, 1 << 20);
        EXPECT_GE(e->fceSetInteger(0, OptionWaitForTransfer, 1), 0);
        EXPECT_EQ(test::readFile(remote("in/one.wav")), bytes);
        e->fceClose(0);
        auto log = server->newCommands();
        // The upload goes to a hidden temporary name, is measured there and is then renamed. The
        // store names the folder as it was set, "in", while the later commands name it from the
        // root, "/in".
        EXPECT_TRUE(logHolds(log, "STOR in/.one.wav.vbup"));
        EXPECT_TRUE(logHolds(log, "SIZE /in/.one.wav.vbup"));
        EXPECT_TRUE(logHolds(log, "RNFR /in/.one.wav.vbup"));
        EXPECT_TRUE(logHolds(log, "RNTO /in/one.wav"));
        EXPECT_FALSE(std::filesystem::exists(remote("in/.one.wav.vbup")));
        EXPECT_TRUE(logHolds(log, "TYPE I"));
        // Comparing with the flag checks both directions: the passive round must use a passive
        // command and the active round must use none.
        EXPECT_EQ(logHolds(log, "EPSV") || logHolds(log, "PASV"), passive);
        EXPECT_EQ(logHolds(log, "EPRT") || logHolds(log, "PORT"), !passive);
        EXPECT_TRUE(logHolds(log, "PASS ****"));
    }
}

TEST_F(Loopback, OneConnectionCarriesSeveralUploads) {
    // Each file holds its own name as content, so a mix-up between the uploads would show when
    // c.wav is read back.
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) test::writeFile(local(n), n);
    auto e = ready("in", true);
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) {
        ASSERT_GE(e->fcePutFile(0, n), 0);
        int peak = 0;
        ASSERT_EQ(drive(*e, peak), 0);
        ASSERT_GE(e->fceSetInteger(0, OptionWaitForTransfer, 1), 0);
        // The final call left waiting on; it is switched off again so that the next fcePutFile
        // starts without waiting.
        e->fceSetInteger(0, OptionWaitForTransfer, 0);
    }
    e->fceClose(0);
    auto log = server->newCommands();
    // Counts whole lines, not prefixes: a single log-in for three files shows that the connection
    // was kept.
    EXPECT_EQ(std::count(log.begin(), log.end(), "USER typist"), 1);
    EXPECT_EQ(test::readFile(remote("in/c.wav")), "c.wav");
}

TEST_F(Loopback, FoldersAndNamesWithBlanksAreEncodedAndReachTheServerAsTheyAre) {
    test::writeFile(local("Smith 0001.wav"), "x");
    auto e = ready("/in/typing pool", true);
    ASSERT_GE(e->fcePutFile(0, "Smith 0001.wav"), 0);
    int peak = 0;
    ASSERT_EQ(drive(*e, peak), 0);
    EXPECT_GE(e->fceSetInteger(0, OptionWaitForTransfer, 1), 0);
    EXPECT_TRUE(std::filesystem::exists(remote("in/typing pool/Smith 0001.wav")));
    auto log = server->newCommands();
    EXPECT_TRUE(logHolds(log, "STOR /in/typing pool/.Smith 0001.wav.vbup")) << ::testing::PrintToString(log);
    EXPECT_TRUE(logHolds(log, "RNTO /in/typing pool/Smith 0001.wav")) << ::testing::PrintToString(log);

    // The root is the edge case of joining folder and name, as the folder already ends in the
    // separator. It runs on a second connection while the first engine still exists.
    auto root = ready("/", true);
    ASSERT_GE(root->fcePutFile(0, "Smith 0001.wav"), 0);
    ASSERT_EQ(drive(*root, peak), 0);
    EXPECT_GE(root->fceSetInteger(0, OptionWaitForTransfer, 1), 0);
    EXPECT_TRUE(std::filesystem::exists(remote("Smith 0001.wav")));
}

TEST_F(Loopback, AWrongPasswordIsRefusedWithATextThatNamesNoCredential) {
    auto e = engine();
    int rc = settle(*e, e->fceConnect(0, kHost, kUser, "wrong-Pw-99"));
    ASSERT_LT(rc, 0);
    std::string text = textOf(*e, rc);
    EXPECT_FALSE(text.empty());
    // The attempted log-in, the host and the start of a URL are each searched for, so an error
    // text that quotes the request fails here.
    for (const char* secret : {"wrong-Pw-99", kUser, kHost, "ftp://"})
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
    EXPECT_LT(e->fcePutFile(0, "x"), 0);  // nothing is open
}

TEST_F(Loopback, AHostWithItsOwnPortIsReached) {
    auto e = engine("ftp.typing.test:2121");
    // The connect text carries a port, and the route made by engine() has the very same text as
    // its key.
    EXPECT_EQ(settle(*e, e->fceConnect(0, "ftp.typing.test:2121", kUser, kPassword)), 0);
}

TEST_F(Loopback, MissingFoldersAndFilesFail) {
    auto e = engine();
    ASSERT_EQ(settle(*e, e->fceConnect(0, kHost, kUser, kPassword)), 0);
    // A folder with a tab or another control character is said as one that cannot be opened.
    for (const std::string folder : {"no/such", "in\tbox", "in\x1b", "\x7f"})
        EXPECT_EQ(settle(*e, e->fceSetServerDir(0, folder)), ServerFolderMissing) << folder;
    EXPECT_LT(e->fceSetLocalDir(0, (dir->path() / "nowhere").string()), 0);
    ASSERT_GE(e->fceSetLocalDir(0, (dir->path() / "local").string()), 0);
    // A good folder after the refused ones shows that the connection outlived them, and makes sure
    // that the next failure comes from the missing local file alone.
    ASSERT_EQ(settle(*e, e->fceSetServerDir(0, "in")), 0);
    int rc = e->fcePutFile(0, "missing.wav");
    ASSERT_LT(rc, 0);
    char buffer[128];
    // The result is the length of "Cannot open file." without the closing zero: 17 characters. The
    // next check reads the buffer as a C string, so the zero must be there too.
    EXPECT_EQ(e->fceErrorText(0, rc, buffer, 128), 17);
    EXPECT_EQ(std::string(buffer), "Cannot open file.");
    EXPECT_LT(e->fceGetLocalFSize(0, "missing.wav"), 0);
    // The local file is looked at before the server is asked to store, so a missing one costs no
    // command.
    EXPECT_FALSE(logHolds(server->newCommands(), "STOR"));
}

TEST_F(Loopback, ArgumentsWithLineBreaksOrZerosSendNothing) {
    // This file exists on purpose: were a name cut at its zero or line break, the upload of "a"
    // would start and the checks below would fail.
    test::writeFile(local("a"), "a");
    auto e = ready("in", true);
    // Drops the commands of the successful log-in, so that the check for USER at the end sees just
    // the refused connects.
    server->newCommands();
    // FTP commands end at a line break, so a name holding one could make the server read its rest
    // as a second command.
    EXPECT_LT(e->fcePutFile(0, "a\r\nDELE x"), 0);
    // The explicit length keeps the zero and the b in the string; without it the name would be
    // plain "a".
    EXPECT_LT(e->fcePutFile(0, std::string("a\0b", 3)), 0);
    EXPECT_LT(e->fcePutFile(0, "../a"), 0);
    EXPECT_LT(e->fceSetServerDir(0, "in\r\nDELE x"), 0);
    e->fceClose(0);
    const struct {
        std::string host, user, password;
    } refused[] = {
        {"ftp.typing.test\r\nDELE x", kUser, kPassword},
        {kHost, "typist\nDELE x", kPassword},
        {kHost, kUser, std::string("Pw\0x", 4)},
        {"ftp.typing.test/evil", kUser, kPassword},
        {"user@ftp.typing.test", kUser, kPassword},
        {"ftp.typing.test:99999", kUser, kPassword},
        {"", kUser, kPassword},
    };
    for (const auto& r : refused) {
        // Each row gets a fresh engine, so a refusal cannot come from the state that an earlier
        // row left behind.
        auto e2 = engine();
        EXPECT_LT(settle(*e2, e2->fceConnect(0, r.host, r.user, r.password)), 0) << r.host;
    }
    auto log = server->newCommands();
    EXPECT_FALSE(logHolds(log, "DELE"));
    EXPECT_FALSE(logHolds(log, "STOR"));
    EXPECT_FALSE(logHolds(log, "USER")) << "no refused connect reaches the server";
}

TEST_F(Loopback, AFileOfTheSameNameOnTheServerIsReplacedOnlyByTheRename) {
    test::writeFile(remote("in/r.wav"), "the old one");
    test::writeFile(local("r.wav"), "the new one, longer");
    auto e = ready("in", true);
    ASSERT_GE(e->fcePutFile(0, "r.wav"), 0);
    int peak = 0;
    ASSERT_EQ(drive(*e, peak), 0);
    EXPECT_EQ(e->fceSetInteger(0, OptionWaitForTransfer, 1), 0);
    EXPECT_EQ(test::readFile(remote("in/r.wav")), "the new one, longer");
    // No delete is sent first, so the old file stays whole under its name until the rename puts
    // the new one in its place.
    EXPECT_FALSE(logHolds(server->newCommands(), "DELE"));
}

TEST_F(Loopback, NothingStartedIsNeverReportedDone) {
    auto e = ready("in", true);
    // An idle engine must answer below 0, because 0 is what a finished transfer returns.
    EXPECT_LT(e->fceDriver(0), 0);
    EXPECT_LT(e->fceSetInteger(0, OptionWaitForTransfer, 1), 0);
}

// A server of its own holding one local file, and an upload of it started in passive mode,
// for the tests that break the server or the connection. The engine's time-outs run on a
// clock of the test's.
struct StartedUpload {
    // The order of these members matters, as they are built from top to bottom: the server needs
    // the folder, and the engine needs the server's port and the clock value. Destruction runs in
    // reverse, so the engine goes before the server and the folder goes last.
    test::TempDir dir;
    FtpServerProcess server;
    std::int64_t now = 0;
    CurlEngine e;
    StartedUpload(FtpServerSettings settings, const std::string& name, const std::string& bytes)
        : server(withFolders(std::move(settings), dir)), e(options(server.port(), now)) {
        std::filesystem::create_directories(dir / "local");
        test::writeFile(dir / "local" / name, bytes);
    }
    static FtpServerSettings withFolders(FtpServerSettings s, const test::TempDir& dir) {
        // User, password and folders are overwritten here, so a test fills in just the faults it
        // wants.
        s.user = kUser;
        s.password = kPassword;
        s.root = dir / "root";
        s.state = dir / "state";
        return s;
    }
    static CurlEngineOptions options(int port, std::int64_t& now) {
        CurlEngineOptions o;
        o.routes.push_back({kHost, "127.0.0.1", port});
        // The clock reads the member through a reference, so a test moves the engine's time by
        // changing now. The object must therefore stay where it was built.
        o.clock = [&now] { return now; };
        return o;
    }
    // May be called again on the same engine after a lost connection. The server folder is left
    // empty, so uploads land directly in the root, where onServer looks.
    bool connect() {
        if (settle(e, e.fceConnect(0, kHost, kUser, kPassword)) < 0) return false;
        if (e.fceSetLocalDir(0, (dir / "local").string()) < 0) return false;
        e.fceSetInteger(0, OptionPassive, 1);
        return settle(e, e.fceSetServerDir(0, "")) == 0;
    }
    // True means only that the upload has begun; the caller still has to drive it and make the
    // final call.
    bool start(const std::string& name) {
        if (!connect()) return false;
        e.fceSetInteger(0, OptionWaitForTransfer, 0);
        return e.fcePutFile(0, name) >= 0;
    }
    bool onServer(const std::string& name) const { return std::filesystem::exists(dir / "root" / name); }
};

FtpServerSettings readOnlyServer() {
    FtpServerSettings s;
    s.readOnly = true;
    return s;
}

TEST(LoopbackServer, AnUploadTheServerRefusesEndsWithANegativeFinalCall) {
    StartedUpload u(readOnlyServer(), "a.wav", "audio");
    ASSERT_TRUE(u.start("a.wav"));
    int peak = 0;
    EXPECT_EQ(drive(u.e, peak), 0) << "a refusal is not a lost connection";
    // A refusal ends the transfer with 0 in the driver and appears as a negative result only here,
    // so a caller that skips this call would miss it.
    int rc = u.e.fceSetInteger(0, OptionWaitForTransfer, 1);
    EXPECT_LT(rc, 0);
    EXPECT_FALSE(u.onServer("a.wav"));
    EXPECT_FALSE(CurlEngine::errorText(rc).empty());
}

// The server answers 226 in each case; the file counts only when the server holds all of it
// and it carries its own name.
TEST(LoopbackServer, AnUploadIsDeliveredOnlyWhenTheServerHoldsAllOfItUnderItsName) {
    const struct {
        const char* what;
        bool noSize, noRename;
        long keepOnly;  // -1: all
        bool delivered;
        const char* text;
    } cases[] = {
        {"a whole file, proved by SIZE", false, false, -1, true, ""},
        {"a short store", false, false, 1000, false, "The server did not confirm the file."},
        {"a whole file on a server without SIZE or MLST, proved by the listing", true, false, -1, true, ""},
        {"a short store on a server without SIZE or MLST", true, false, 0, false,
         "The server did not confirm the file."},
        {"a refused rename: stored again under its own name", false, true, -1, true, ""},
    };
    // Far larger than the 1000 or 0 bytes that the short stores keep, so the lengths clearly
    // differ.
    const std::string bytes = randomBytes(300000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FtpServerSettings settings;
        settings.noSize = c.noSize;
        settings.noRename = c.noRename;
        StartedUpload u(settings, "a.wav", bytes);
        // The limit applies to one upload only. A value of 0 is a real case, a store that keeps
        // nothing, which is why "all" is written as -1.
        if (c.keepOnly >= 0) u.server.shortenNextUploadTo(c.keepOnly);
        ASSERT_TRUE(u.start("a.wav"));
        int peak = 0;
        ASSERT_EQ(drive(u.e, peak), 0);
        int rc = u.e.fceSetInteger(0, OptionWaitForTransfer, 1);
        EXPECT_EQ(rc >= 0, c.delivered);
        EXPECT_EQ(CurlEngine::errorText(rc), c.text);
        EXPECT_EQ(u.onServer("a.wav"), c.delivered);
        if (c.delivered) {
            EXPECT_EQ(test::readFile(u.dir / "root" / "a.wav"), bytes);
        }
        EXPECT_FALSE(u.onServer(".a.wav.vbup")) << "the temporary is removed";
        auto log = u.server.allCommands();
        // The listing is the fallback for a server without SIZE and MLST; where SIZE works it must
        // not be asked for.
        EXPECT_EQ(logHolds(log, "LIST"), c.noSize);
    }
}

// Uploads the local file `name` over the open connection; the final call's result.
int upload(StartedUpload& u, const std::string& name) {
    // Needs an open connection. The results -1000 and -1001 are this helper's own: the upload did
    // not start, or it did not end with 0 in the driver. Anything else comes from the final call.
    u.e.fceSetInteger(0, OptionWaitForTransfer, 0);
    if (u.e.fcePutFile(0, name) < 0) return -1000;
    int peak = 0;
    if (drive(u.e, peak) != 0) return -1001;
    return u.e.fceSetInteger(0, OptionWaitForTransfer, 1);
}

// After the first refusal the connection stores straight under the final name; a store there
// that the server does not hold whole is deleted again and the file stays undelivered.
TEST(LoopbackServer, AServerThatRefusesRenamesGetsFilesUnderTheirOwnNamesProvedThere) {
    FtpServerSettings settings;
    settings.noRename = true;
    const std::string bytes = randomBytes(200000);
    StartedUpload u(settings, "a.wav", bytes);
    test::writeFile(u.dir / "local" / "b.wav", bytes);
    ASSERT_TRUE(u.connect());
    EXPECT_EQ(upload(u, "a.wav"), 0);
    EXPECT_EQ(test::readFile(u.dir / "root" / "a.wav"), bytes);
    // Reading the log here also empties it, so the check below that no rename is tried covers
    // b.wav alone.
    EXPECT_TRUE(logHolds(u.server.newCommands(), "RNFR"));

    // Only the first of the two uploads of b.wav is cut, to 1000 of its 200000 bytes; the second
    // one arrives whole.
    u.server.shortenNextUploadTo(1000);
    EXPECT_EQ(CurlEngine::errorText(upload(u, "b.wav")), "The server did not confirm the file.");
    EXPECT_FALSE(u.onServer("b.wav"));
    EXPECT_EQ(upload(u, "b.wav"), 0);
    EXPECT_EQ(test::readFile(u.dir / "root" / "b.wav"), bytes);
    auto log = u.server.newCommands();
    EXPECT_FALSE(logHolds(log, "RNFR")) << "the refusal is remembered";
    // With an empty server folder a temporary name would follow STOR directly and begin with a
    // dot, so this prefix finds any store under one.
    EXPECT_FALSE(logHolds(log, "STOR .")) << ::testing::PrintToString(log);
    EXPECT_FALSE(u.onServer(".a.wav.vbup") || u.onServer(".b.wav.vbup"));
}

// A file is not sent again only where its note says that the rename putting this very
// content there went out unanswered; a name the server holds at the file's length is no
// sign of delivery by itself.
TEST(LoopbackServer, OnlyAnUnansweredRenameOfTheSameContentKeepsAFileFromBeingSentAgain) {
    // Both are 5000 bytes long and share their first 4000, so neither the length nor the beginning
    // tells them apart; only the last 1000 bytes differ.
    const std::string bytes = randomBytes(5000), other = randomBytes(4000) + std::string(1000, 'x');
    const struct {
        const char* what;
        bool renameUnanswered;
        std::function<void(StartedUpload&)> then;
        bool sentAgain;
    } cases[] = {
        {"the server holds other bytes at the length, no note", false,
         [&](StartedUpload& u) { test::writeFile(u.dir / "root" / "a.wav", other); }, true},
        {"the rename went out unanswered", true, [](StartedUpload&) {}, false},
        {"the note is gone", true,
         [](StartedUpload& u) { std::filesystem::remove(u.dir / "local" / sentNoteName("a.wav")); }, true},
        {"other content of the same length staged since", true,
         [&](StartedUpload& u) { test::writeFile(u.dir / "local" / "a.wav", other); }, true},
        {"our temporary lies beside the name", true,
         [](StartedUpload& u) { test::writeFile(u.dir / "root" / ".a.wav.vbup", "part"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartedUpload u({}, "a.wav", bytes);
        const auto note = u.dir / "local" / sentNoteName("a.wav");
        if (c.renameUnanswered) {
            // The server carries out the rename but its answer is lost: the file lies whole under
            // its name, yet the engine can only report a lost connection. That leaves the note
            // behind.
            u.server.dropReplyTo("RNTO");
            ASSERT_TRUE(u.connect());
            EXPECT_EQ(upload(u, "a.wav"), -1001) << "a lost connection";
            EXPECT_EQ(test::readFile(u.dir / "root" / "a.wav"), bytes);
            EXPECT_TRUE(std::filesystem::exists(note));
            const auto text = test::readFile(note);
            EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
        }
        // Changes the state between the two attempts; clearing the log afterwards leaves only the
        // commands of the second one.
        c.then(u);
        u.server.newCommands();
        ASSERT_TRUE(u.connect());
        // The result is 0 whether or not the file is sent again, so the difference has to be read
        // from the log.
        EXPECT_EQ(upload(u, "a.wav"), 0);
        const auto log = u.server.newCommands();
        EXPECT_EQ(logHolds(log, "STOR"), c.sentAgain) << ::testing::PrintToString(log);
        // Compared with the local file as it is now, not with bytes, because one case stages other
        // content before the second attempt.
        EXPECT_EQ(test::readFile(u.dir / "root" / "a.wav"), test::readFile(u.dir / "local" / "a.wav"));
        EXPECT_FALSE(u.onServer(".a.wav.vbup"));
    }
}

TEST(LoopbackServer, AServerKilledMidTransferIsALostConnection) {
    // At 64 MiB the upload is still running when the first bytes have been counted, which leaves
    // time to stop the server in the middle.
    StartedUpload u({}, "big.wav", randomBytes(64u << 20));
    ASSERT_TRUE(u.start("big.wav"));
    int r = 1;
    while (r > 0 && u.e.fceGetInteger(0, OptionBytesSent) == 0) {
        u.e.waitForOperation(std::chrono::milliseconds(5));
        r = u.e.fceDriver(0);
    }
    // Guards the setup: had the upload ended already, stopping the server would test nothing.
    ASSERT_GT(r, 0);
    u.server.stop();
    int peak = 0;
    EXPECT_LT(drive(u.e, peak), 0);
    EXPECT_LT(u.e.fceSetInteger(0, OptionWaitForTransfer, 1), 0) << "never reported done";
    EXPECT_FALSE(u.onServer("big.wav"));
}

TEST(LoopbackServer, ADroppedUploadLeavesOnlyItsTemporaryWhichTheNextConnectionRemoves) {
    StartedUpload u({}, "a.wav", randomBytes(4u << 20));
    u.server.dropNextUploadAfter(100000);
    // A bystander file: the clean-up on the next connection may remove the upload's own temporary
    // but not this one.
    test::writeFile(u.dir / "root" / "keep.wav", "not ours");
    ASSERT_TRUE(u.start("a.wav"));
    int peak = 0;
    EXPECT_LT(drive(u.e, peak), 0);
    EXPECT_LT(u.e.fceSetInteger(0, OptionWaitForTransfer, 1), 0);
    EXPECT_FALSE(u.onServer("a.wav"));
    EXPECT_TRUE(u.onServer(".a.wav.vbup"));
    // Logs in anew on the same engine and stores the file from its beginning; the size check below
    // expects all 4 MiB.
    ASSERT_TRUE(u.start("a.wav"));
    ASSERT_EQ(drive(u.e, peak), 0);
    EXPECT_EQ(u.e.fceSetInteger(0, OptionWaitForTransfer, 1), 0);
    EXPECT_EQ(std::filesystem::file_size(u.dir / "root" / "a.wav"), 4u << 20);
    EXPECT_FALSE(u.onServer(".a.wav.vbup"));
    EXPECT_TRUE(u.onServer("keep.wav"));
}

// A thin line: the server takes 32 KB a second, and the engine's clock runs 25 s on at each sign
// of life the connection shows, so that the upload lasts far longer on that clock than any of its
// time-outs. Data moves all the while: the upload is never timed out, and it arrives whole.
TEST(LoopbackServer, AnUploadMovingDataSlowerThanAnyTimeOutIsNeverTimedOut) {
    // 96 KB at 32 KB a second takes about three seconds of real time, while the engine's clock
    // runs on by minutes.
    const std::string bytes = randomBytes(96 * 1024);
    StartedUpload u({}, "thin.wav", bytes);
    u.server.slowUploadsTo(32 * 1024);
    ASSERT_TRUE(u.start("thin.wav"));
    auto seen = u.e.activity();
    int r = 1;
    for (int i = 0; r > 0 && i < 6000; ++i) {
        u.e.waitForOperation(std::chrono::milliseconds(20));
        r = u.e.fceDriver(0);
        // Two such steps at most pass before the engine sees the movement behind them.
        if (const auto a = u.e.activity(); a != seen) {
            seen = a;
            // Two steps make 50 s, which stays under the 60 s allowed without movement. Steps of
            // 30 s would reach that limit although data still moves.
            u.now += 25000;
        }
    }
    EXPECT_EQ(r, 0);
    // The bound is 120000 ms, so at least five signs of life are needed: 5 x 25000 = 125000.
    EXPECT_GT(u.now, 2 * 60 * 1000) << "the upload outlasted twice the longest time-out on the engine's clock";
    EXPECT_EQ(u.e.fceSetInteger(0, OptionWaitForTransfer, 1), 0);
    EXPECT_EQ(test::readFile(u.dir / "root" / "thin.wav"), bytes);
}

// Every call returns at once while the server answers nothing; the time-outs come from the
// caller's clock: 30 s for a log-in, 60 s without any movement for an upload. A call that
// waited on the server would wait for good (the upload) or for a time-out of 30 s at least (the
// log-in), so the bound on real time is 10 s: a third of the shortest wait it must catch, and
// far beyond what a call that returns at once takes on any loaded machine.
TEST(LoopbackServer, NoCallWaitsOnAFrozenServer) {
    StartedUpload u({}, "big.wav", randomBytes(16u << 20));
    auto longest = std::chrono::steady_clock::duration::zero();
    // Runs a call and keeps the longest real time seen, on a clock apart from the engine's. One
    // check near the end then covers all the calls wrapped in it.
    auto timed = [&](auto&& call) {
        const auto t0 = std::chrono::steady_clock::now();
        auto r = call();
        longest = std::max(longest, std::chrono::steady_clock::now() - t0);
        return r;
    };
    auto& e = u.e;
    u.server.freeze();
    ASSERT_GT(timed([&] { return e.fceConnect(0, kHost, kUser, kPassword); }), 0);
    for (int i = 0; i < 5; ++i) {
        e.waitForOperation(std::chrono::milliseconds(50));
        EXPECT_GT(timed([&] { return e.fceDriver(0); }), 0) << "the server has not greeted";
    }
    // Passes the 30 s allowed for a log-in in one step, so the time-out is reached without really
    // waiting for it.
    u.now += 31000;
    EXPECT_EQ(CurlEngine::errorText(timed([&] { return e.fceDriver(0); })), "The server did not answer in time.");

    u.server.thaw();
    // At 2 MiB a second the 16 MiB need about eight seconds, so the freeze below meets an upload
    // that is still running.
    u.server.slowUploadsTo(2u << 20);
    ASSERT_TRUE(u.start("big.wav"));
    int r = 1;
    while (r > 0 && e.fceGetInteger(0, OptionBytesSent) == 0) {
        e.waitForOperation(std::chrono::milliseconds(5));
        r = e.fceDriver(0);
    }
    ASSERT_GT(r, 0);
    u.server.freeze();
    // It stalls once the buffers between are full and nothing moves for a minute.
    for (int i = 0; r > 0 && i < 200; ++i) {
        e.waitForOperation(std::chrono::milliseconds(100));
        // Each round adds 5 s, so about a dozen rounds without movement reach the minute. The 200
        // rounds leave room for the buffers to fill first.
        u.now += 5000;
        r = timed([&] { return e.fceDriver(0); });
        timed([&] { return e.fceGetInteger(0, OptionBytesSent); });
    }
    EXPECT_LT(r, 0);
    EXPECT_LT(e.fceSetInteger(0, OptionWaitForTransfer, 1), 0);
    timed([&] { return e.fceClose(0); });
    // The server is still frozen, so a new connect must only start and return above 0. It is
    // finished after the thaw below.
    EXPECT_GT(timed([&] { return e.fceConnect(0, kHost, kUser, kPassword); }), 0);
    EXPECT_LT(longest, std::chrono::seconds(10));
    u.server.thaw();
    // Picks up the connect started above. The engine's clock stands still from here on, so the
    // log-in cannot run into its time-out.
    EXPECT_EQ(settle(e, e.fceDriver(0)), 0) << "the thawed server takes the log-in";
    EXPECT_FALSE(u.onServer("big.wav"));
}

}  // namespace
}  // namespace vb::ftp
