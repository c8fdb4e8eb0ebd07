// Roads of the automatic FTP dispatch that are the same on several forms of server: each runs
// once for every form of its table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ScenarioText.h"

namespace {

using vb::scenario::test::scenarioFailures;

// The road with each "FORMS" replaced by the forms of the server and each "LEFTOVERS" by an
// expectation of what is left of ours on the server.
std::string onServer(std::string road, const std::string& forms, const std::string& leftovers = "") {
    for (auto at = road.find("FORMS"); at != std::string::npos; at = road.find("FORMS")) road.replace(at, 5, forms);
    if (auto at = road.find("LEFTOVERS"); at != std::string::npos) road.replace(at, 9, leftovers);
    return road;
}

// A recorder on drive F and the first FTP slot on the test server, which dispatches on its own.
const std::string kOneSlotOnServer = R"(
drive f removable
install
ftpserver ftp.typing.test typist pw FORMS
sql "UPDATE GeneralSettings SET RecorderPath = 'f', AutoFtpUpload = 1"
sql "UPDATE FtpSettings SET FtpServerName = 'Typing', FtpServerID = 'ftp.typing.test', FtpServerUserID = 'typist', FtpServerPassword = 'pw' WHERE ID = 1"
)";

// How many lines of the transcript hold each of the texts.
int linesWith(const std::string& transcript, const std::string& a, const std::string& b = "") {
    std::istringstream in(transcript);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) ++n;
    return n;
}

// A dictation of a name the server holds already, at the same length but with other bytes (an
// earlier dictation of that name and length): it is sent and replaces what the server held,
// however the server lets a name be replaced.
TEST(FtpServerForms, ADictationOfANameAndLengthTheServerHoldsIsSentAndReplacesIt) {
    const std::string road = kOneSlotOnServer + R"(mkdir "C:\Kept"
put "C:\Kept\first.dss" text "the first take of it"
put "C:\Kept\second.dss" text "the other take of it"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\again.dss" text "the first take of it"
start
wait 30s
expect ftpfile ftp.typing.test "again.dss" same "C:\Kept\first.dss"
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\again.dss" text "the other take of it"
wait 30s
expect ftpfile ftp.typing.test "again.dss" same "C:\Kept\second.dss"
expect ftpfile ftp.typing.test "*" count 1
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
)";
    for (const char* forms : {"", "noclobber", "nosize hidedot"}) {
        SCOPED_TRACE(forms);
        EXPECT_EQ(scenarioFailures(onServer(road, forms)), "");
    }
}

// Servers that refuse what an upload usually does, met over two connections: one that
// forbids writing dot names gets each temporary without its dot, one that grants only lists
// and stores gets each file under its own name. After its first refusal a server is never
// asked again what it refused, so an upload-only account keeps one temporary of ours, which
// is not asked for again. Every dictation arrives once and whole, names with a blank and with
// letters beyond ASCII alike, and the fault light stays off.
TEST(FtpServerForms, ServersThatRefuseDotNamesOrRenamesAndDeletesGetEveryDictationOnce) {
    const std::string road = kOneSlotOnServer + R"(put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" bytes 30000
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\Smith 0002.wav" bytes 20000
start
wait 30s
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\Müller Éva 0003.wav" bytes 10000
wait 90s
expect ftpfile ftp.typing.test "KT0001.wav" size 30000
expect ftpfile ftp.typing.test "Smith 0002.wav" size 20000
expect ftpfile ftp.typing.test "Müller Éva 0003.wav" size 10000
LEFTOVERS
expect notranscript "ftpstatus The server refused*"
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
)";
    const struct {
        const char* forms;
        const char* leftovers;
        int renames, deletes;
    } cases[] = {
        {"nodotwrite", "expect ftpfile ftp.typing.test \"*\" count 3", 3, 0},
        {"nodotwrite nosize dos", "expect ftpfile ftp.typing.test \"*\" count 3", 3, 0},
        {"uploadonly", "expect ftpfile ftp.typing.test \".KT0001.wav.vbup\" size 30000\n"
                       "expect ftpfile ftp.typing.test \"*\" count 4", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forms);
        std::ostringstream out;
        const auto outcome = vb::scenario::runScenarioText(onServer(road, c.forms, c.leftovers), {}, out);
        const std::string& t = outcome.transcript;
        EXPECT_EQ(outcome.exitCode(), 0) << out.str() << t;
        EXPECT_EQ(linesWith(t, "ftpstatus Connecting to server ftp.typing.test"), 2) << "two connections";
        // The first dictation meets the refusal; the others are stored once each.
        EXPECT_EQ(linesWith(t, "ftp ftp.typing.test STOR ", "KT0001"), 2) << t;
        EXPECT_EQ(linesWith(t, "ftp ftp.typing.test STOR ", "Smith 0002"), 1) << t;
        EXPECT_EQ(linesWith(t, "ftp ftp.typing.test STOR ", "Müller Éva 0003"), 1) << t;
        EXPECT_EQ(linesWith(t, "ftp ftp.typing.test STOR ."), 1) << "dot names tried once";
        EXPECT_EQ(linesWith(t, "ftp ftp.typing.test RNFR "), c.renames) << t;
        EXPECT_EQ(linesWith(t, "ftp ftp.typing.test DELE "), c.deletes) << t;
    }
}

}  // namespace
