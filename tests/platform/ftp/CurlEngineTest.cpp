// The FTP engine against a real server on the loopback interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "platform/ftp/CurlEngine.h"
#include "scenario/FtpServerProcess.h"
#include "support/TestSupport.h"

namespace vb::ftp {
namespace {

using scenario::FtpServerProcess;
using scenario::FtpServerSettings;

constexpr const char* kHost = "ftp.typing.test";
constexpr const char* kUser = "typist";
constexpr const char* kPassword = "Pw-7731-secret";

std::string randomBytes(size_t n) {
    std::mt19937 gen(42);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen());
    return s;
}

bool logHolds(const std::vector<std::string>& log, const std::string& prefix) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

std::string textOf(Engine& e, int code) {
    char buffer[128];
    int n = e.fceErrorText(0, code, buffer, 128);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// Drives a started transfer to its end; the highest byte count seen goes to `peak`.
int drive(Engine& e, int& peak, int maxCalls = 200000) {
    peak = 0;
    for (int i = 0; i < maxCalls; ++i) {
        int r = e.fceDriver(0);
        peak = std::max(peak, e.fceGetInteger(0, OptionPassive));
        if (r <= 0) return r;
    }
    return 1;
}

class Loopback : public ::testing::Test {
protected:
    static std::unique_ptr<test::TempDir> dir;
    static std::unique_ptr<FtpServerProcess> server;

    static void SetUpTestSuite() {
        dir = std::make_unique<test::TempDir>();
        server = std::make_unique<FtpServerProcess>(
            FtpServerSettings{kUser, kPassword, dir->path() / "root", dir->path() / "state", false});
        std::filesystem::create_directories(dir->path() / "root" / "in" / "typing pool");
        std::filesystem::create_directories(dir->path() / "local");
    }
    static void TearDownTestSuite() {
        server.reset();
        dir.reset();
    }

    void SetUp() override { server->newCommands(); }

    std::unique_ptr<CurlEngine> engine(const std::string& host = kHost) {
        CurlEngineOptions o;
        o.routes.push_back({host, "127.0.0.1", server->port()});
        o.driverWaitMs = 20;
        return std::make_unique<CurlEngine>(o);
    }

    std::filesystem::path local(const std::string& name) const { return dir->path() / "local" / name; }
    std::filesystem::path remote(const std::string& rel) const { return dir->path() / "root" / rel; }

    // Connected, local and server folders set, binary mode.
    std::unique_ptr<CurlEngine> ready(const std::string& serverDir, bool passive) {
        auto e = engine();
        EXPECT_GE(e->fceConnect(0, kHost, kUser, kPassword), 0);
        EXPECT_GE(e->fceSetLocalDir(0, (dir->path() / "local").string()), 0);
        EXPECT_GE(e->fceSetServerDir(0, serverDir), 0);
        e->fceSetMode(0, 'B');
        if (passive) e->fceSetInteger(0, OptionPassive, 1);
        e->fceSetInteger(0, OptionWaitForTransfer, 0);
        return e;
    }
};

std::unique_ptr<test::TempDir> Loopback::dir;
std::unique_ptr<FtpServerProcess> Loopback::server;

TEST_F(Loopback, AMegabyteArrivesByteIdenticalWithTheCountRisingToItsSize) {
    const std::string bytes = randomBytes(1 << 20);
    test::writeFile(local("one.wav"), bytes);
    for (bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        std::filesystem::remove(remote("in/one.wav"));
        server->newCommands();
        auto e = ready("in", passive);
        EXPECT_EQ(e->fceGetLocalFSize(0, "one.wav"), 1 << 20);
        ASSERT_GE(e->fcePutFile(0, "one.wav"), 0);
        int peak = 0;
        EXPECT_EQ(drive(*e, peak), 0);
        EXPECT_EQ(peak, 1 << 20);
        EXPECT_GE(e->fceSetInteger(0, OptionWaitForTransfer, 1), 0);
        EXPECT_EQ(test::readFile(remote("in/one.wav")), bytes);
        e->fceClose(0);
        auto log = server->newCommands();
        EXPECT_TRUE(logHolds(log, "STOR in/one.wav"));
        EXPECT_TRUE(logHolds(log, "TYPE I"));
        EXPECT_EQ(logHolds(log, "EPSV") || logHolds(log, "PASV"), passive);
        EXPECT_EQ(logHolds(log, "EPRT") || logHolds(log, "PORT"), !passive);
        EXPECT_TRUE(logHolds(log, "PASS ****"));
    }
}

TEST_F(Loopback, OneConnectionCarriesSeveralUploads) {
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) test::writeFile(local(n), n);
    auto e = ready("in", true);
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) {
        ASSERT_GE(e->fcePutFile(0, n), 0);
        int peak = 0;
        ASSERT_EQ(drive(*e, peak), 0);
        ASSERT_GE(e->fceSetInteger(0, OptionWaitForTransfer, 1), 0);
        e->fceSetInteger(0, OptionWaitForTransfer, 0);
    }
    e->fceClose(0);
    auto log = server->newCommands();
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
    EXPECT_TRUE(logHolds(log, "STOR /in/typing pool/Smith 0001.wav")) << ::testing::PrintToString(log);

    auto root = ready("/", true);
    ASSERT_GE(root->fcePutFile(0, "Smith 0001.wav"), 0);
    ASSERT_EQ(drive(*root, peak), 0);
    EXPECT_GE(root->fceSetInteger(0, OptionWaitForTransfer, 1), 0);
    EXPECT_TRUE(std::filesystem::exists(remote("Smith 0001.wav")));
}

TEST_F(Loopback, AWrongPasswordIsRefusedWithATextThatNamesNoCredential) {
    auto e = engine();
    int rc = e->fceConnect(0, kHost, kUser, "wrong-Pw-99");
    ASSERT_LT(rc, 0);
    std::string text = textOf(*e, rc);
    EXPECT_FALSE(text.empty());
    for (const char* secret : {"wrong-Pw-99", kUser, kHost, "ftp://"}) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    EXPECT_LT(e->fcePutFile(0, "x"), 0);  // nothing is open
}

TEST_F(Loopback, AHostWithItsOwnPortIsReached) {
    auto e = engine("ftp.typing.test:2121");
    EXPECT_GE(e->fceConnect(0, "ftp.typing.test:2121", kUser, kPassword), 0);
}

TEST_F(Loopback, MissingFoldersAndFilesFail) {
    auto e = engine();
    ASSERT_GE(e->fceConnect(0, kHost, kUser, kPassword), 0);
    EXPECT_LT(e->fceSetServerDir(0, "no/such"), 0);
    EXPECT_LT(e->fceSetLocalDir(0, (dir->path() / "nowhere").string()), 0);
    ASSERT_GE(e->fceSetLocalDir(0, (dir->path() / "local").string()), 0);
    ASSERT_GE(e->fceSetServerDir(0, "in"), 0);
    int rc = e->fcePutFile(0, "missing.wav");
    ASSERT_LT(rc, 0);
    char buffer[128];
    EXPECT_EQ(e->fceErrorText(0, rc, buffer, 128), 17);
    EXPECT_EQ(std::string(buffer), "Cannot open file.");
    EXPECT_LT(e->fceGetLocalFSize(0, "missing.wav"), 0);
    EXPECT_FALSE(logHolds(server->newCommands(), "STOR"));
}

TEST_F(Loopback, ArgumentsWithLineBreaksOrZerosSendNothing) {
    test::writeFile(local("a"), "a");
    auto e = ready("in", true);
    server->newCommands();
    EXPECT_LT(e->fcePutFile(0, "a\r\nDELE x"), 0);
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
    for (const auto& r : refused) EXPECT_LT(engine()->fceConnect(0, r.host, r.user, r.password), 0) << r.host;
    auto log = server->newCommands();
    EXPECT_FALSE(logHolds(log, "DELE"));
    EXPECT_FALSE(logHolds(log, "STOR"));
    EXPECT_FALSE(logHolds(log, "USER")) << "no refused connect reaches the server";
}

// A server of its own holding one local file, and an upload of it started in passive mode,
// for the tests that break the server or the connection.
struct StartedUpload {
    test::TempDir dir;
    FtpServerProcess server;
    CurlEngine e;
    StartedUpload(bool readOnly, const std::string& name, const std::string& bytes, long dropAfter = -1)
        : server({kUser, kPassword, dir / "root", dir / "state", readOnly}),
          e({{{kHost, "127.0.0.1", server.port()}}, 20}) {
        std::filesystem::create_directories(dir / "local");
        test::writeFile(dir / "local" / name, bytes);
        if (dropAfter >= 0) server.dropNextUploadAfter(dropAfter);
    }
    bool start(const std::string& name) {
        if (e.fceConnect(0, kHost, kUser, kPassword) < 0) return false;
        if (e.fceSetLocalDir(0, (dir / "local").string()) < 0) return false;
        if (e.fceSetServerDir(0, "") < 0) return false;
        e.fceSetInteger(0, OptionPassive, 1);
        e.fceSetInteger(0, OptionWaitForTransfer, 0);
        return e.fcePutFile(0, name) >= 0;
    }
};

TEST(LoopbackServer, AnUploadTheServerRefusesEndsWithANegativeFinalCall) {
    StartedUpload u(true, "a.wav", "audio");
    ASSERT_TRUE(u.start("a.wav"));
    auto& e = u.e;
    auto& dir = u.dir;
    int peak = 0;
    EXPECT_EQ(drive(e, peak), 0) << "a refusal is not a lost connection";
    int rc = e.fceSetInteger(0, OptionWaitForTransfer, 1);
    EXPECT_LT(rc, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "root" / "a.wav"));
    EXPECT_FALSE(CurlEngine::errorText(rc).empty());
}

TEST(LoopbackServer, AServerKilledMidTransferIsALostConnection) {
    StartedUpload u(false, "big.wav", randomBytes(64u << 20));
    ASSERT_TRUE(u.start("big.wav"));
    auto& e = u.e;
    auto& server = u.server;
    int r = 1;
    while (r > 0 && e.fceGetInteger(0, OptionPassive) == 0) r = e.fceDriver(0);
    ASSERT_GT(r, 0);
    server.stop();
    int peak = 0;
    r = drive(e, peak);
    EXPECT_LT(r, 0);
    EXPECT_LT(e.fceSetInteger(0, OptionWaitForTransfer, 1), 0) << "never reported done";
}

TEST(LoopbackServer, ADroppedConnectionMidUploadIsALostConnection) {
    StartedUpload u(false, "a.wav", randomBytes(4u << 20), 100000);
    ASSERT_TRUE(u.start("a.wav"));
    auto& e = u.e;
    int peak = 0;
    EXPECT_LT(drive(e, peak), 0);
    EXPECT_LT(e.fceSetInteger(0, OptionWaitForTransfer, 1), 0);
}

}  // namespace
}  // namespace vb::ftp
