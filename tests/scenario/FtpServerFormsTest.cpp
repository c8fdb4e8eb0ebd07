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
    const std::string road =
        kOneSlotOnServer + R"(put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" bytes 30000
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
        {"uploadonly",
         "expect ftpfile ftp.typing.test \".KT0001.wav.vbup\" size 30000\n"
         "expect ftpfile ftp.typing.test \"*\" count 4",
         1, 1},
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

// The server already holds the dictation's name at its length with other bytes (an earlier
// dictation of that name), its listings hide our temporary even from "-a", and the connection
// drops before the rename from the proved temporary is carried out. At the slot's next turn
// the temporary, asked for by its own name, is found and renamed: the server ends with this
// dictation's bytes and nothing of it stays staged.
const std::string kHeldNameThenLaterDictation = R"(mkdir "C:\Kept"
put "C:\Kept\later.wav" text "the later take, of the very same length"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" text "an earlier take of it, the same length."
start
wait 30s
expect ftpfile ftp.typing.test "KT0001.wav" size 39
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" text "the later take, of the very same length"
)";

TEST(FtpServerForms, ALostRenameIsProvedByTheTemporaryItselfWhereListingsHideIt) {
    const std::string road = kOneSlotOnServer + kHeldNameThenLaterDictation + R"(ftpdropbefore ftp.typing.test COMMAND
wait 30s
expect transcript "ftpstatus Connection lost.  To ftp again please restart the Voxbridge"
wait 2m
expect ftpfile ftp.typing.test "KT0001.wav" same "C:\Kept\later.wav"
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
)";
    for (const char* forms : {"hidedotall", "hidedotall nosize"})
        for (const char* command : {"RNFR", "RNTO"}) {
            SCOPED_TRACE(std::string(forms) + ", drop before " + command);
            std::string text = onServer(road, forms);
            text.replace(text.find("COMMAND"), 7, command);
            EXPECT_EQ(scenarioFailures(text), "");
        }
}

// The rename was carried out but its answer never came: the temporary, asked for by its own
// name, is gone and the name holds the file at its length, so the file leaves staging without
// being sent or renamed again, on servers whose listings would not have shown the temporary.
TEST(FtpServerForms, ARenameDoneWhoseAnswerWasLostIsNotRenamedInAgain) {
    const std::string road =
        kOneSlotOnServer + R"(put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" bytes 30000
ftpdropreply ftp.typing.test RNTO
start
wait 30s
expect transcript "ftpstatus Connection lost.  To ftp again please restart the Voxbridge"
wait 2m
expect ftpfile ftp.typing.test "KT0001.wav" size 30000
expect ftpfile ftp.typing.test "*" count 1
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
)";
    for (const char* forms : {"hidedotall", "hidedotall nosize"}) {
        SCOPED_TRACE(forms);
        std::ostringstream out;
        const auto outcome = vb::scenario::runScenarioText(onServer(road, forms), {}, out);
        const std::string& t = outcome.transcript;
        EXPECT_EQ(outcome.exitCode(), 0) << out.str() << t;
        EXPECT_EQ(linesWith(t, "ftp ftp.typing.test RNTO "), 1) << t;
        EXPECT_EQ(linesWith(t, "ftp ftp.typing.test STOR ", ".vbup"),
                  std::string(forms).find("nosize") != std::string::npos ? 2 : 1)
            << t;
    }
}

// On an upload-only account the store under the final name may drop before the server takes
// it while the server holds that name at that length with other bytes: the dictation is sent
// again at the slot's next turn, never taken as delivered.
TEST(FtpServerForms, AStoreUnderTheNameThatDroppedIsSentAgainOnAnUploadOnlyAccount) {
    const std::string road = onServer(kOneSlotOnServer, "uploadonly") + kHeldNameThenLaterDictation +
                             R"(ftpdropbefore ftp.typing.test STOR
wait 30s
expect transcript "ftpstatus Connection lost.  To ftp again please restart the Voxbridge"
wait 2m
expect ftpfile ftp.typing.test "KT0001.wav" same "C:\Kept\later.wav"
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
)";
    EXPECT_EQ(scenarioFailures(road), "");
}

// A read-only account refuses every form of store. The first dictation tries each form once;
// from then on every dictation costs one store at each of the slot's turns, and nothing is
// lost: the dictations stay staged and the fault light stays on.
TEST(FtpServerForms, AServerThatRefusesEveryStoreCostsOneStoreADictationAPass) {
    const std::string road = onServer(kOneSlotOnServer, "storrefused") +
                             R"(put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" bytes 3000
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0002.wav" bytes 2000
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0003.wav" bytes 1000
start
wait 5m
expect file "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT000?.wav" count 3
expect noftpfile ftp.typing.test "*"
expect visible frmMain.lblTransportFault 1
)";
    std::ostringstream out;
    const auto outcome = vb::scenario::runScenarioText(road, {}, out);
    const std::string& t = outcome.transcript;
    EXPECT_EQ(outcome.exitCode(), 0) << out.str() << t;
    const int passes = linesWith(t, "ftp ftp.typing.test USER typist");
    EXPECT_GE(passes, 5) << t;
    // Five forms for the first dictation, then one store a dictation a pass.
    EXPECT_EQ(linesWith(t, "ftp ftp.typing.test STOR "), 5 + 2 + 3 * (passes - 1)) << t;
}

// What an upload-only account refused outlives the program: killed as on a power cut and
// started again, the program sends the next dictation straight under its own name, so the
// server keeps the one temporary of ours it would not let us delete, not one for each start.
TEST(FtpServerForms, AnUploadOnlyAccountKeepsOneTemporaryOfOursOverTwoStarts) {
    const std::string road = onServer(kOneSlotOnServer, "uploadonly") +
                             R"(put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" bytes 3000
start
wait 30s
expect ftpfile ftp.typing.test "KT0001.wav" size 3000
kill
expect ended
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0002.wav" bytes 2000
wait 10s
start
wait 1m
expect ftpfile ftp.typing.test "KT0002.wav" size 2000
expect ftpfile ftp.typing.test ".*" count 1
expect notranscript "ftp ftp.typing.test STOR .KT0002*"
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
expect running
)";
    EXPECT_EQ(scenarioFailures(road), "");
}

// An upload-only account on a server that never overwrites and keeps both files: holding the
// dictation's name already, it answers the store 226 and keeps ours as "NAME.1". At the held
// file's length and at another alike, ours is found there, counted delivered once, named in
// the status, and never sent again, and nothing the server held is touched.
TEST(FtpServerForms, AServerThatKeepsBothFilesHasEachDictationOnceBesideTheHeldOne) {
    const std::string road = onServer(kOneSlotOnServer, "uploadonly autorename") + R"(mkdir "C:\Kept"
put "C:\Kept\first.dss" text "the first take of it"
put "C:\Kept\second.dss" text "the other take of it"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.dss" text "the first take of it"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0002.dss" bytes 700
start
wait 30s
expect ftpfile ftp.typing.test "KT0001.dss" same "C:\Kept\first.dss"
expect ftpfile ftp.typing.test "KT0002.dss" size 700
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.dss" text "the other take of it"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0002.dss" bytes 30000
wait 10m
expect ftpfile ftp.typing.test "KT0001.dss" same "C:\Kept\first.dss"
expect ftpfile ftp.typing.test "KT0001.dss.1" same "C:\Kept\second.dss"
expect ftpfile ftp.typing.test "KT0002.dss" size 700
expect ftpfile ftp.typing.test "KT0002.dss.1" size 30000
expect ftpfile ftp.typing.test "KT000?.dss*" count 4
expect transcript "ftpstatus The server keeps it as KT0001.dss.1."
expect transcript "ftpstatus The server keeps it as KT0002.dss.1."
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
expect running
)";
    std::ostringstream out;
    const auto outcome = vb::scenario::runScenarioText(road, {}, out);
    const std::string& t = outcome.transcript;
    EXPECT_EQ(outcome.exitCode(), 0) << out.str() << t;
    // Each dictation went up under its own name twice: once at first, once beside the held one.
    EXPECT_EQ(linesWith(t, "ftp ftp.typing.test STOR KT0001.dss"), 2) << t;
    EXPECT_EQ(linesWith(t, "ftp ftp.typing.test STOR KT0002.dss"), 2) << t;
    EXPECT_EQ(linesWith(t, "ftp ftp.typing.test DELE "), 1) << "the one refused delete of our temporary";
}

// A server that does not rename onto a name that exists holds the dictation's name; the
// connection drops as the held name is deleted, or as the rename goes out. Neither drop tells
// that the server refuses renames: the dictation is delivered whole at a later attempt, and the
// next one still goes up under a temporary of ours.
TEST(FtpServerForms, ADropAsAHeldNameMakesWayTeachesNoRefusal) {
    const std::string road = onServer(kOneSlotOnServer, "noclobber") +
                             R"(put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" bytes 700
start
wait 30s
expect ftpfile ftp.typing.test "KT0001.wav" size 700
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" bytes 30000
ftpdropbefore ftp.typing.test COMMAND
wait 3m
expect ftpfile ftp.typing.test "KT0001.wav" size 30000
expect ftpfile ftp.typing.test "*" count 1
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\Smith 0002.wav" bytes 20000
wait 2m
expect ftpfile ftp.typing.test "Smith 0002.wav" size 20000
expect ftpfile ftp.typing.test "*" count 2
expect noftpfile ftp.typing.test ".*"
expect transcript "ftp ftp.typing.test STOR .Smith 0002.wav.vbup"
expect notranscript "ftpstatus The server refused to rename the file."
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
expect running
)";
    for (const char* command : {"DELE", "RNTO"}) {
        SCOPED_TRACE(command);
        std::string r = road;
        r.replace(r.find("COMMAND"), 7, command);
        EXPECT_EQ(scenarioFailures(r), "");
    }
}

// Accounts that can neither rename nor delete, on a server that keeps both files and on one
// that never stores onto a name it holds. The first dictation teaches the refusals; the second
// (held on the server already by an earlier dictation of its name, or not) meets a drop as what
// the server holds is read, a lost 226, a cut in its data, or a lost 226 and then a power cut.
// Each road ends with exactly one whole copy of it on the server, or, where the server makes that
// impossible, with the dictation staged and the status saying what the server holds.
struct DropCase {
    const char* what;
    const char* drop;  // the steps that set it up
    const char* then;  // what the road expects after the next attempts
};

const std::string kDropRoad = R"(put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" bytes 3000
HELD
start
wait 30s
expect ftpfile ftp.typing.test "KT0001.wav" size 3000
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0002.wav" bytes 600000
DROP
wait 30s
AFTER
wait 3m
THEN
expect notranscript "ftpstatus The server refused the file."
expect running
)";

std::string dropRoad(const std::string& forms, bool held, const DropCase& c) {
    std::string road = onServer(kOneSlotOnServer, forms) + kDropRoad;
    const std::string drop = c.drop;
    const bool kill = drop.find("kill") != std::string::npos;
    auto put = [&road](const std::string& key, const std::string& text) {
        road.replace(road.find(key), key.size(), text);
    };
    put("HELD", held ? R"(put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0002.wav" bytes 700)" : "");
    put("DROP", kill ? drop.substr(0, drop.find("kill")) : drop);
    put("AFTER", kill ? "kill\nexpect ended\nstart" : "");
    put("THEN", c.then);
    return road;
}

void expectOneCopyAfterEachDrop(const std::string& forms, bool held, const std::vector<DropCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(forms + (held ? ", name held: " : ", name new: ") + c.what);
        std::ostringstream out;
        const auto outcome = vb::scenario::runScenarioText(dropRoad(forms, held, c), {}, out);
        EXPECT_EQ(outcome.exitCode(), 0) << out.str() << outcome.transcript;
    }
}

const char* kDropAtTheSweep = "ftpdropbefore ftp.typing.test NLST";
const char* kDropAtTheSize = "ftpdropbefore ftp.typing.test SIZE";
const char* kLost226 = "ftpdropreply ftp.typing.test STOR";
const char* kDataCut = "ftpdrop ftp.typing.test after 200000";
const char* kLost226ThenPowerCut = "ftpdropreply ftp.typing.test STOR\nkill";

const char* kDelivered = R"(expect ftpfile ftp.typing.test "KT0002.wav" size 600000
expect ftpfile ftp.typing.test "KT0002.wav*" count 1
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0)";
const char* kDeliveredBeside = R"(expect ftpfile ftp.typing.test "KT0002.wav" size 700
expect ftpfile ftp.typing.test "KT0002.wav.1" size 600000
expect ftpfile ftp.typing.test "KT0002.wav*" count 2
expect transcript "ftpstatus The server keeps it as KT0002.wav.1."
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0)";

// The drops that, once the next attempts are over, leave the dictation delivered as `then` says,
// and the cut in its data, which leaves what `cut` says.
std::vector<DropCase> dropsEndingIn(const char* then, const char* cut) {
    return {
        {"drop at the sweep", kDropAtTheSweep, then},
        {"drop at the size", kDropAtTheSize, then},
        {"lost 226", kLost226, then},
        {"lost 226 and a power cut", kLost226ThenPowerCut, then},
        {"data cut", kDataCut, cut},
    };
}

TEST(FtpServerForms, AKeepBothServerHoldsOneWholeCopyAfterAnyDrop) {
    const std::string forms = "uploadonly autorename";
    expectOneCopyAfterEachDrop(forms, false,
                               dropsEndingIn(kDelivered, R"(expect ftpfile ftp.typing.test "KT0002.wav.1" size 600000
expect ftpfile ftp.typing.test "KT0002.wav*" count 2
expect transcript "ftpstatus The server keeps a part of KT0002.wav that cannot be replaced; the whole file is KT0002.wav.1."
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0)"));
    expectOneCopyAfterEachDrop(forms, true,
                               dropsEndingIn(kDeliveredBeside, R"(expect ftpfile ftp.typing.test "KT0002.wav" size 700
expect ftpfile ftp.typing.test "KT0002.wav.2" size 600000
expect ftpfile ftp.typing.test "KT0002.wav*" count 3
expect transcript "ftpstatus The server keeps a part of KT0002.wav.1 that cannot be replaced; the whole file is KT0002.wav.2."
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0)"));
}

TEST(FtpServerForms, AnAccountThatCannotStoreOntoANameHoldsOneWholeCopyOrSaysWhy) {
    const std::string forms = "uploadonly noreplace";
    expectOneCopyAfterEachDrop(forms, false,
                               dropsEndingIn(kDelivered, R"(expect ftpfile ftp.typing.test "KT0002.wav*" count 1
expect file "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0002.wav" count 1 size 600000
expect transcript "ftpstatus The server keeps a part of KT0002.wav that cannot be replaced; the file waits until the part is removed on the server."
expect visible frmMain.lblTransportFault 1)"));
    // A name held by an earlier dictation can never be written: every attempt says so.
    expectOneCopyAfterEachDrop(forms, true,
                               {
                                   {"no drop", "", R"(expect ftpfile ftp.typing.test "KT0002.wav" size 700
expect ftpfile ftp.typing.test "KT0002.wav*" count 1
expect file "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0002.wav" count 1 size 600000
expect transcript "ftpstatus The server holds KT0002.wav already and can neither replace nor rename it; the file waits until KT0002.wav is removed on the server."
expect visible frmMain.lblTransportFault 1)"},
                               });
}

// Servers that keep every file: deletes refused, a store onto a name held kept as "NAME.1",
// with renames ("nodelete autorename") and without ("uploadonly autorename"). The first
// dictation to such a server meets a drop at the log-in, at the sweep of the folder, before its
// temporary's store, in the store's data, at the store's 226 or at the proof, each alone and
// each followed by a power cut. At the next pass it is delivered, once: the server holds it whole
// under its name, a part a cut left (said with the delivery), and, on an account that cannot
// rename, the one temporary of the first dictation; never a further hidden whole copy.
struct KeepEveryFileCase {
    const char* what;
    const char* drop;
    bool cut;    // the store's data was cut: a part of it stays under ".KT0001.wav.vbup"
    int stores;  // the stores of a temporary the server is asked for, the one the drop met included
};

const std::string kFirstDictationRoad = R"(put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" bytes 600000
DROP
start
wait 30s
AFTER
wait 3m
expect ftpfile ftp.typing.test "KT0001.wav" size 600000
expect ftpfile ftp.typing.test "KT0001.wav*" count 1
HIDDEN
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
expect running
)";

void expectOneDeliveryAfterEachCut(const std::string& forms, bool renames) {
    const KeepEveryFileCase cases[] = {
        {"drop at the log-in", "ftpdropbefore ftp.typing.test PASS", false, 1},
        {"drop at the sweep", "ftpdropbefore ftp.typing.test NLST", false, 1},
        {"drop before the store", "ftpdropbefore ftp.typing.test STOR", false, 2},
        {"data cut", "ftpdrop ftp.typing.test after 200000", true, 2},
        {"lost 226", "ftpdropreply ftp.typing.test STOR", false, 1},
        {"drop at the proof", "ftpdropbefore ftp.typing.test SIZE", false, 1},
    };
    for (const auto& c : cases)
        for (bool kill : {false, true}) {
            SCOPED_TRACE(forms + ": " + c.what + (kill ? " and a power cut" : ""));
            std::string road = onServer(kOneSlotOnServer, forms) + kFirstDictationRoad;
            auto put = [&road](const std::string& key, const std::string& text) {
                road.replace(road.find(key), key.size(), text);
            };
            put("DROP", c.drop);
            put("AFTER", kill ? "kill\nexpect ended\nstart" : "");
            // What stays hidden: the part a cut left, and where the account cannot rename, the
            // first dictation's one whole temporary (the one it stored, or the one after the part).
            std::string hidden;
            int count = 0;
            if (c.cut) {
                hidden +=
                    "expect transcript \"ftpstatus The server keeps a part of .KT0001.wav.vbup that cannot be "
                    "replaced; the whole file is KT0001.wav.\"\n";
                ++count;
            }
            if (!renames) {
                hidden += std::string("expect ftpfile ftp.typing.test \"") +
                          (c.cut ? ".KT0001.wav.2.vbup" : ".KT0001.wav.vbup") + "\" size 600000\n";
                ++count;
            }
            hidden += "expect ftpfile ftp.typing.test \".*\" count " + std::to_string(count);
            if (count == 0) hidden = "expect noftpfile ftp.typing.test \".*\"";
            put("HIDDEN", hidden);
            std::ostringstream out;
            const auto outcome = vb::scenario::runScenarioText(road, {}, out);
            const std::string& t = outcome.transcript;
            EXPECT_EQ(outcome.exitCode(), 0) << out.str() << t;
            // A temporary whole on the server is this dictation's: it is never stored again.
            EXPECT_EQ(linesWith(t, "ftp ftp.typing.test STOR .KT0001"), c.stores) << t;
        }
}

TEST(FtpServerForms, AServerThatKeepsEveryFileHasAFirstDictationOnceAfterAnyCut) {
    expectOneDeliveryAfterEachCut("nodelete autorename", true);
}

TEST(FtpServerForms, AnAccountThatKeepsEveryFileAndCannotRenameHasAFirstDictationOnceAfterAnyCut) {
    expectOneDeliveryAfterEachCut("uploadonly autorename", false);
}

// A server that keeps every file holds a whole temporary of an earlier dictation of the name
// and length, whose rename never came (the connection dropped before it, and that dictation was
// staged anew with other bytes). The new one is never taken for it: it goes under a temporary
// the server does not hold, is proved and renamed there, and the old temporary stays, said.
TEST(FtpServerForms, AStaleTemporaryOfAnotherFileOfTheNameAndLengthIsNeverTakenForOurs) {
    const std::string road = onServer(kOneSlotOnServer, "nodelete autorename") + R"(mkdir "C:\Kept"
put "C:\Kept\earlier.wav" text "an earlier take of it, the same length."
put "C:\Kept\later.wav" text "the later take, of the very same length"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" text "an earlier take of it, the same length."
ftpdropbefore ftp.typing.test RNFR
start
wait 30s
expect transcript "ftpstatus Connection lost.  To ftp again please restart the Voxbridge"
expect ftpfile ftp.typing.test ".KT0001.wav.vbup" same "C:\Kept\earlier.wav"
put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" text "the later take, of the very same length"
wait 3m
expect ftpfile ftp.typing.test "KT0001.wav" same "C:\Kept\later.wav"
expect ftpfile ftp.typing.test ".KT0001.wav.vbup" same "C:\Kept\earlier.wav"
expect ftpfile ftp.typing.test "*" count 2
expect transcript "ftpstatus The server keeps a part of .KT0001.wav.vbup that cannot be replaced; the whole file is KT0001.wav."
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
expect running
)";
    EXPECT_EQ(scenarioFailures(road), "");
}

// An account that can neither rename nor delete refuses the first dictation's rename, and the
// power goes before the program has kept that refusal (its file is gone at the next start, as
// a cut before it was written leaves it): the note beside the staged file tells the refusal, so
// the restarted program sends the dictation under its own name and stores no second temporary.
TEST(FtpServerForms, APowerCutBeforeTheRefusalsAreKeptCostsNoSecondTemporary) {
    const std::string road = R"(put "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1\KT0001.wav" bytes 3000
ftpdropbefore ftp.typing.test COMMAND
start
wait 30s
expect transcript "ftpstatus Connection lost.  To ftp again please restart the Voxbridge"
kill
expect ended
remove "C:\Norvane\Voxbridge\FtpRefusals.txt"
start
wait 3m
expect ftpfile ftp.typing.test "KT0001.wav" size 3000
expect ftpfile ftp.typing.test ".*" count 1
expect ftpfile ftp.typing.test "*" count 2
expect empty "C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1"
expect visible frmMain.lblTransportFault 0
expect running
)";
    for (const char* forms : {"uploadonly autorename", "uploadonly noreplace"})
        for (const char* command : {"DELE", "MLST"}) {
            SCOPED_TRACE(std::string(forms) + ", drop before " + command);
            std::string text = onServer(kOneSlotOnServer, forms) + road;
            text.replace(text.find("COMMAND"), 7, command);
            std::ostringstream out;
            const auto outcome = vb::scenario::runScenarioText(text, {}, out);
            EXPECT_EQ(outcome.exitCode(), 0) << out.str() << outcome.transcript;
            EXPECT_EQ(linesWith(outcome.transcript, "ftp ftp.typing.test STOR ."), 1) << outcome.transcript;
            EXPECT_EQ(linesWith(outcome.transcript, "ftp ftp.typing.test RNFR "), 1) << outcome.transcript;
        }
}

}  // namespace
