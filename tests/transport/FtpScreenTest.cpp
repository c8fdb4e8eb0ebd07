// The FTP screen against a recording engine: the connect sequence, the slot's server by its
// position, the upload upon connect, the upload driver's endings and the byte count text.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "frame/AddFrame.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "platform/ui/ListView.h"
#include "support/ProgramHarness.h"
#include "transport/AddTransport.h"
#include "transport/FtpScreen.h"

namespace vb::transport {
namespace {

// An engine without a network. Calls that act on the connection are added to `calls` in order,
// with their arguments; the readings, the driver and the error text are not, so a test can compare
// the whole list however often the driver is polled.
class RecordingEngine final : public ftp::Engine {
public:
    std::vector<std::string> calls;
    // What the matching calls return: 0 lets the screen go on, a negative code fails the step.
    int connectResult = 0, localDirResult = 0, serverDirResult = 0, putResult = 0, finalResult = 0;
    // Taken one for each driver call. In these tests 1 keeps a transfer running, 0 ends it and a
    // negative code breaks it.
    std::deque<int> driverResults;  // then 0
    // Runs inside fceConnect, before its result is returned, so a test can read what the screen
    // shows while connecting.
    std::function<void()> atConnect;

    int fceConnect(int, const std::string& h, const std::string& u, const std::string& p) override {
        calls.push_back("connect " + h + " " + u + " " + p);
        if (atConnect) atConnect();
        return connectResult;
    }
    int fceSetLocalDir(int, const std::string& f) override {
        // The last folder name alone is kept, so the expected text does not depend on where the
        // harness puts its folders.
        calls.push_back("localdir " + std::filesystem::path(f).filename().string());
        return localDirResult;
    }
    int fceSetServerDir(int, const std::string& f) override {
        calls.push_back("serverdir " + f);
        return serverDirResult;
    }
    int fceSetMode(int, int m) override {
        calls.push_back("mode " + std::to_string(m));
        return 0;
    }
    int fceSetInteger(int, int o, int v) override {
        calls.push_back("set " + std::to_string(o) + " " + std::to_string(v));
        // finalResult answers option 6 with value 1 and nothing else. The tests use it as the
        // server's word on a sent file, apart from putResult, which answers the start of the
        // sending.
        return o == 6 && v == 1 ? finalResult : 0;
    }
    // The same 4000 for any parameter as for the local file size below, so a count compared with
    // the size finds them equal, whatever the staged file holds.
    int fceGetInteger(int, int) override { return 4000; }
    int fceGetLocalFSize(int, const std::string&) override { return 4000; }
    int fcePutFile(int, const std::string& n) override {
        calls.push_back("put " + n);
        return putResult;
    }
    int fceDriver(int) override {
        // The queue is not tied to a file: with {1, 1} the first two calls return 1 and later ones
        // 0, whichever file is under way.
        if (driverResults.empty()) return 0;
        int r = driverResults.front();
        driverResults.pop_front();
        return r;
    }
    int fceClose(int) override {
        calls.push_back("close");
        return 0;
    }
    int fceErrorText(int, int code, char* b, int n) override {
        // The code is part of the text, so a test can tell which step's failure is on the screen.
        // snprintf cuts the text to the caller's n bytes, its terminator included.
        std::string t = "engine error " + std::to_string(code);
        std::snprintf(b, static_cast<size_t>(n), "%s", t.c_str());
        return static_cast<int>(t.size());
    }
    bool called(const std::string& prefix) const {
        // rfind from position 0 can match only at the start, so "put" finds a put of any file and
        // "put a.wav" that of one file.
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

// Ends in a backslash, so a file name can be appended directly.
const std::string kFtp1 = std::string(frame::folders::FtpSlotFolder(1)) + "\\";

class FtpScreenTest : public ::testing::Test {
protected:
    vb::test::ProgramHarness h;
    std::shared_ptr<RecordingEngine> engine = std::make_shared<RecordingEngine>();

    FtpScreenTest() {
        // Rows 1 and 2 share the name "Main", so a lookup by name could not tell them apart. They
        // differ in host, user, password, folder and passive mode, which shows in the recorded
        // calls which row was read.
        h.sql(
            "UPDATE FtpSettings SET FtpServerName = 'Main', FtpServerID = 'ftp.a.test', FtpServerUserID = 'u', "
            "FtpServerPassword = 'pw', FtpServerDir = 'in', FtpPassiveModeCheck = 1, "
            "FtpAutoUploadUponConnect = 0 WHERE ID = 1");
        h.sql(
            "UPDATE FtpSettings SET FtpServerName = 'Main', FtpServerID = 'ftp.b.test', FtpServerUserID = 'v', "
            "FtpServerPassword = 'pw2', FtpServerDir = '', FtpPassiveModeCheck = 0 WHERE ID = 2");
        frame::AddFrame(h.program());
        // In place before AddTransport and the load of the main window, so that the screen works
        // with this engine from the start.
        h.program().ftpEngine = engine;
        AddTransport(h.program());
        main().load();
        frame::SetProgramStatus(h.program(), frame::status::Idle);
        // With both timers off, nothing but the test's own clicks starts an import or a transport
        // during the waits.
        main().tmrImportFiles.setEnabled(false);
        main().tmrFtpTransport.setEnabled(false);
        // Drops what the load may have recorded; each test compares its own calls.
        engine->calls.clear();
    }

    frame::MainWindow& main() { return dynamic_cast<frame::MainWindow&>(vb::test::form(h.program(), "frmMain")); }
    // Looks up a control of the main window by name, as a command button unless another type is
    // given.
    template <class T = ui::CommandButton>
    T& ctl(const char* name) {
        return main().get<T>(name);
    }
    std::string message() { return ctl<ui::TextBox>("eMessage").text(); }
    void choose(int index) { main().comboFtpServerNames.setListIndex(index); }
    // Connected to the server at list position `index`, its staged files in the upload list.
    void connectAndQueue(int index) {
        choose(index);
        // bConnect connects and disconnects in turn, so this helper must be called while the
        // screen is disconnected.
        ctl("bConnect").click();
        ctl("bList").click();
        ctl("cmdFtpListToUpload").click();
    }
};

TEST_F(FtpScreenTest, AConnectRunsItsStepsInOrderAndLeavesTheScreenConnected) {
    std::string shownDuringConnect;
    // The text is replaced by "Connected" before click() returns, so it can be caught only from
    // inside the connect call.
    engine->atConnect = [&] { shownDuringConnect = message(); };
    choose(0);
    ctl("bConnect").click();
    // The order is part of the check: both folders are set before the mode, and the passive
    // setting of row 1 comes last.
    EXPECT_EQ(engine->calls, (std::vector<std::string>{"connect ftp.a.test u pw", "localdir Ftp1", "serverdir in",
                                                       "mode 66", "set 12 1"}));
    EXPECT_EQ(shownDuringConnect, "Connecting to server ftp.a.test, please wait...");
    EXPECT_EQ(message(), "Connected");
    EXPECT_EQ(ctl("bConnect").caption(), "Disconnect");
    EXPECT_TRUE(ctl("bConnect").enabled());
    EXPECT_FALSE(main().comboFtpServerNames.enabled());
    EXPECT_FALSE(h.state().Transport.FtpConnectFailed);

    engine->calls.clear();
    // The same button now closes the connection, and the server list, locked while connected, is
    // released.
    ctl("bConnect").click();
    EXPECT_EQ(engine->calls, (std::vector<std::string>{"close"}));
    EXPECT_EQ(message(), "Disconnected");
    EXPECT_EQ(ctl("bConnect").caption(), "Connect");
    EXPECT_TRUE(main().comboFtpServerNames.enabled());
}

// A host name typed with a tab, an escape and a C1 character (U+0085) shows each as "?" in the
// status, and reaches the engine as it is stored (which refuses it as no plain host).
TEST_F(FtpScreenTest, ControlCharactersOfAServerFieldNeverShowRawInTheStatus) {
    h.sql("UPDATE FtpSettings SET FtpServerID = 'ftp.a.test' || char(9) || char(27) || char(133) || 'x' WHERE ID = 1");
    std::string shown, tip;
    engine->atConnect = [&] {
        shown = message();
        tip = ctl<ui::TextBox>("eMessage").toolTip();
    };
    engine->connectResult = -3;
    choose(0);
    ctl("bConnect").click();
    EXPECT_EQ(engine->calls.front(), "connect ftp.a.test\t\x1b\u0085x u pw");
    // Three control characters give three question marks: U+0085 takes two bytes in UTF-8 but is
    // replaced as one character.
    EXPECT_EQ(shown, "Connecting to server ftp.a.test???x, please wait...");
    EXPECT_EQ(tip, shown);
}

TEST_F(FtpScreenTest, TheSlotsServerIsTheRowAtItsPositionAndPassiveOffSendsNoModeCall) {
    choose(1);  // both rows are named "Main"
    ctl("bConnect").click();
    // Position 1 reads row 2. Its empty folder is still sent, as "serverdir " with nothing after
    // the space, and the list ends at the mode because passive is off.
    EXPECT_EQ(engine->calls,
              (std::vector<std::string>{"connect ftp.b.test v pw2", "localdir Ftp2", "serverdir ", "mode 66"}));
}

TEST_F(FtpScreenTest, AFailedStepShowsTheEngineTextAndResetsTheScreenWithTheConnectionClosed) {
    // Round 0 fails the connect with -5, round 1 the local folder with -8 and round 2 the server
    // folder with -7. The rounds share one screen, so each failure must leave it ready for another
    // connect.
    for (int failing = 0; failing < 3; ++failing) {
        SCOPED_TRACE(failing);
        engine->connectResult = failing == 0 ? -5 : 0;
        engine->localDirResult = failing == 1 ? -8 : 0;
        engine->serverDirResult = failing == 2 ? -7 : 0;
        engine->calls.clear();
        // Deselecting first makes the next line a new choice of the server in each round.
        choose(-1);
        choose(0);
        ctl("bConnect").click();
        EXPECT_TRUE(h.state().Transport.FtpConnectFailed);
        EXPECT_EQ(message(), "engine error " + std::to_string(failing == 0 ? -5 : failing == 1 ? -8 : -7));
        EXPECT_EQ(ctl("bConnect").caption(), "Connect");
        EXPECT_TRUE(ctl("bConnect").enabled());
        EXPECT_TRUE(main().comboFtpServerNames.enabled());
        // The connection is closed even when the connect itself failed, and the steps after the
        // failing one are not reached.
        EXPECT_EQ(engine->calls.back(), "close");
        EXPECT_FALSE(engine->called("mode"));
    }
}

TEST_F(FtpScreenTest, UploadUponConnectOnlyWithFilesAndWhileAutomaticUploadIsOff) {
    const struct {
        bool file;
        int autoUpload;
        bool puts;
    } cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}};
    h.sql("UPDATE FtpSettings SET FtpAutoUploadUponConnect = 1 WHERE ID = 1");
    for (const auto& c : cases) {
        h.sql("UPDATE GeneralSettings SET AutoFtpUpload = " + std::to_string(c.autoUpload));
        // The SQL went past the row the window already holds, so it is read again before the
        // setting can count.
        main().dataSettings.refresh();
        h.files().deleteFile(kFtp1 + "a.wav");
        if (c.file) h.put(kFtp1 + "a.wav", "audio");
        engine->calls.clear();
        choose(-1);
        choose(0);
        ctl("bConnect").click();
        EXPECT_EQ(engine->called("put a.wav"), c.puts) << c.file << c.autoUpload;
        // A round that connected without uploading is disconnected here, or the next click on
        // bConnect would disconnect instead of connect. A running upload, with "Halt" on its
        // button, is left to end by itself in the wait below.
        if (ctl("bConnect").caption() == "Disconnect" && ctl("bUpload").caption() != "Halt") ctl("bConnect").click();
        h.wait(2000);
    }
}

TEST_F(FtpScreenTest, TheDriverDeletesOnlyAConfirmedFileAndGoesOnPastAFailedOne) {
    h.put(kFtp1 + "a.wav", "aaaa");
    h.put(kFtp1 + "b.wav", "bbbb");
    connectAndQueue(0);
    engine->putResult = 0;
    engine->finalResult = -10;  // the server refuses a.wav
    engine->driverResults = {1, 1};
    ctl("bUpload").click();
    EXPECT_EQ(ctl("bUpload").caption(), "Halt");
    h.wait(60);  // one tick: a.wav ends refused and b.wav starts
    EXPECT_TRUE(h.files().fileExists(kFtp1 + "a.wav"));
    EXPECT_TRUE(engine->called("put b.wav"));
    // Changed while b.wav is under way: a.wav has had its refusal, and b.wav will be confirmed.
    engine->finalResult = 0;
    h.wait(2000);
    EXPECT_FALSE(h.files().fileExists(kFtp1 + "b.wav"));
    EXPECT_TRUE(h.files().fileExists(kFtp1 + "a.wav"));
    EXPECT_EQ(message(), "Disconnected after upload completed");
    // Both counts are 0 although a.wav is still in the slot's folder. A refused file stays on disk
    // but in neither list until the folder is listed again.
    EXPECT_EQ(ctl<ui::Frame>("frameFtpUploadList").caption(), "Files to upload: 0");
    EXPECT_EQ(ctl<ui::Frame>("frameFtpFilename").caption(), "Files pending transport via ftp: 0");
    EXPECT_EQ(ctl("bConnect").caption(), "Connect");
    EXPECT_EQ(frame::ProgramStatus(h.program()), "Idle");
}

TEST_F(FtpScreenTest, ALostConnectionKeepsTheFileAndAsksForARestart) {
    h.put(kFtp1 + "a.wav", "aaaa");
    connectAndQueue(0);
    // The break comes in the middle of the transfer, after three driver calls that went well.
    engine->driverResults = {1, 1, 1, -11};
    ctl("bUpload").click();
    h.wait(200);
    EXPECT_EQ(message(), "Connection lost.  To ftp again please restart the Voxbridge");
    EXPECT_TRUE(h.files().fileExists(kFtp1 + "a.wav"));
    EXPECT_EQ(ctl("bConnect").caption(), "Connect");
    // Unlike after a failed connect step, the button stays disabled, in line with the message that
    // asks for a restart.
    EXPECT_FALSE(ctl("bConnect").enabled());
    EXPECT_EQ(ctl("bUpload").caption(), "Upload");
    EXPECT_FALSE(main().tmrFtpUpload.enabled());
}

TEST_F(FtpScreenTest, AStartOrAMoveAllWithNothingToUploadClosesAnOpenConnection) {
    for (bool viaMoveAll : {false, true}) {
        SCOPED_TRACE(viaMoveAll ? "move all" : "upload");
        choose(-1);
        choose(0);
        ctl("bConnect").click();
        ASSERT_EQ(ctl("bConnect").caption(), "Disconnect");
        engine->calls.clear();
        // Slot 1 holds no files here, so there is nothing to move. The upload click follows in
        // both rounds, and a single "close" is expected: a connection already closed by the move
        // is not closed again.
        if (viaMoveAll) ctl("cmdFtpListToUpload").click();
        ctl("bUpload").click();
        EXPECT_EQ(ctl("bUpload").caption(), "Upload");
        EXPECT_FALSE(main().tmrFtpUpload.enabled());
        EXPECT_FALSE(engine->called("put"));
        EXPECT_EQ(engine->calls, (std::vector<std::string>{"close"}));
        EXPECT_EQ(ctl("bConnect").caption(), "Connect");
        EXPECT_EQ(message(), "Disconnected");
    }
}

TEST_F(FtpScreenTest, TheConnectedSlotIsTheOneDeletedFromAndListedWhateverTheServerListShows) {
    const std::string ftp2 = std::string(frame::folders::FtpSlotFolder(2)) + "\\";
    h.put(ftp2 + "a.wav", "aaaa");
    h.put(ftp2 + "b.wav", "bbbb");
    connectAndQueue(1);
    engine->driverResults = {1, 1};
    ctl("bUpload").click();
    // A settings load refills the server list and selects nothing.
    ui::ComboBox& combo = main().comboFtpServerNames;
    // Clearing the list in mid-upload leaves no selection to read the slot from. The deletions
    // must go by the slot that was connected, number 2, or b.wav would not be sent or a.wav would
    // stay.
    combo.clear();
    for (const char* name : {"Main", "Main", "", "", ""}) combo.addItem(name);
    h.wait(3000);
    EXPECT_FALSE(h.files().fileExists(ftp2 + "a.wav"));
    EXPECT_FALSE(h.files().fileExists(ftp2 + "b.wav"));
    EXPECT_TRUE(engine->called("put b.wav"));
    EXPECT_EQ(ctl("bConnect").caption(), "Connect");
}

TEST_F(FtpScreenTest, ASlotThatCannotDeliverShowsOnTheFaultLightUntilItDelivers) {
    ui::Label& light = main().lblTransportFault;
    h.put(kFtp1 + "a.wav", "aaaa");
    engine->connectResult = -4;
    choose(0);
    ctl("bConnect").click();
    EXPECT_TRUE(light.visible());
    EXPECT_EQ(light.caption(), "Network Fault");
    // The connect works from here on, but the next upload ends with -12, so the light must be on
    // again or still. The file stays in its folder and is there to be queued for the last round,
    // whose confirmed delivery turns the light off.
    engine->connectResult = 0;
    connectAndQueue(0);
    engine->finalResult = -12;
    ctl("bUpload").click();
    h.wait(2000);
    EXPECT_TRUE(light.visible()) << "a file the server did not confirm";
    engine->finalResult = 0;
    connectAndQueue(0);
    ctl("bUpload").click();
    h.wait(2000);
    EXPECT_FALSE(h.files().fileExists(kFtp1 + "a.wav"));
    EXPECT_FALSE(light.visible());
}

TEST_F(FtpScreenTest, RefreshAndMovesCaptionTheirLists) {
    for (const char* n : {"a.wav", "b.wav", "c.wav"})
        h.put(std::string(frame::folders::FtpSlotFolder(2)) + "\\" + n, "x");
    choose(1);
    // The position counts from 0, so "1" belongs to slot 2, where the files were put.
    EXPECT_EQ(main().txtFtpServerSelection.text(), "1");
    EXPECT_EQ(ctl<ui::ListView>("listFtpList").itemCount(), 3);
    EXPECT_EQ(ctl<ui::Frame>("frameFtpFilename").caption(), "Files pending transport via ftp: 3");
    EXPECT_EQ(ctl<ui::Frame>("frameFtpUploadList").caption(), "Files to upload: 0");
    EXPECT_EQ(message(), "List refreshed");
    ctl("cmdFtpListToUpload").click();
    EXPECT_FALSE(ctl("bUpload").enabled()) << "not connected";
    EXPECT_EQ(ctl<ui::Frame>("frameFtpUploadList").caption(), "Files ready to upload via ftp: 3");
    EXPECT_EQ(ctl<ui::Frame>("frameFtpFilename").caption(), "Files pending transport via ftp: 0");
    // A click on an item moves it back to the pending list and the rest move up, so row 0 is
    // clicked three times for a.wav, b.wav and c.wav. With the upload list empty, its button and
    // frame are disabled.
    ctl<ui::ListView>("listFtpUploadList").onItemClick(0);
    ctl<ui::ListView>("listFtpUploadList").onItemClick(0);
    ctl<ui::ListView>("listFtpUploadList").onItemClick(0);
    EXPECT_FALSE(ctl("cmdFtpUploadToList").enabled());
    EXPECT_FALSE(ctl<ui::Frame>("frameFtpUploadList").enabled());
    EXPECT_EQ(ctl<ui::Frame>("frameFtpUploadList").caption(), "Files ready to upload via ftp: 0");
    EXPECT_EQ(ctl<ui::ListView>("listFtpList").item(0).text, "a.wav");
}

// The percentage is cut, not rounded: 2 of 3 is 66.67 and shows 66%. A size of 0 or -1 gives no
// percentage, which also avoids the division by zero. The leading space is the place of the sign,
// so -12 has none.
TEST(ByteCountText, FollowsItsFormulaAndForm) {
    const struct {
        double bytes, size;
        const char* text;
    } cases[] = {
        {4000, 4000, " 4000 bytes  100%"},
        {1000, 4000, " 1000 bytes  25%"},
        {0, 0, " 0 bytes"},
        {500, -1, " 500 bytes"},
        {21400000, 100000000, " 21400000 bytes  21%"},
        {21400001, 100000000, " 21400001 bytes  21%"},
        {2, 3, " 2 bytes  66%"},
    };
    for (const auto& c : cases) EXPECT_EQ(ByteCountText(c.bytes, c.size), c.text) << c.bytes << " " << c.size;
    EXPECT_EQ(SignedNumberText(-12), "-12");
}

}  // namespace
}  // namespace vb::transport
