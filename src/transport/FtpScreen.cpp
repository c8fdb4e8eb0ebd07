/*
 * Sends staged dictation files from five slot folders to FTP servers, by hand or automatically. A
 * connect reads the server row at the slot's position, logs in and sets both folders; an upload
 * then takes the first entry of the upload list, is stepped by a timer, and on success deletes the
 * local file before the next one starts. Button captions are part of the state: Disconnect and
 * Halt decide what a press does, so they must change in step with connectedSlot_, FtpConnected and
 * transferRunning_. The automatic dispatch presses the same buttons, one slot a run.
 */
#include "transport/FtpScreen.h"

#include <cmath>
#include <functional>
#include <exception>
#include <stdexcept>

#include "frame/CrossWindowControls.h"
#include "frame/ProgramStatus.h"
#include "platform/fs/Attributes.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/LogicalPath.h"
#include "platform/ftp/SentNote.h"
#include "platform/text/BasicText.h"
#include "transport/FtpTexts.h"
#include "transport/TransportPass.h"
#include "transport/TransportTexts.h"

namespace vb::transport {

namespace t = ftptexts;

// The fraction is cut towards zero, and a value that is not negative gets a leading space where
// the minus would stand: 12.9 gives " 12" and -3.7 gives "-3".
std::string SignedNumberText(double n) {
    long long whole = static_cast<long long>(n);
    return (whole < 0 ? "-" : " ") + std::to_string(whole < 0 ? -whole : whole);
}

// A size of zero or less gives the count alone, which also avoids dividing by zero. Otherwise 500
// of 2000 bytes gives 500 * 100 / 2000 = 25, shown as " 500 bytes  25%" with two blanks, as the
// number brings its own. The percentage is rounded down and not capped at 100.
std::string ByteCountText(double bytes, double fileSize) {
    if (!(fileSize > 0)) return SignedNumberText(bytes) + " bytes";
    double percentage = bytes > ByteCountThreshold ? bytes / (fileSize / 100) : bytes * 100 / fileSize;
    return SignedNumberText(bytes) + " bytes " + SignedNumberText(std::floor(percentage)) + "%";
}

// Both the pending list and the dispatch's search go through this test, so staging leftovers and
// the engine's sent notes are neither listed nor sent as dictations.
bool IsStagedDictation(const std::string& name) {
    return !frame::folders::IsStagingLeftover(name) && !ftp::isSentNoteName(name);
}

namespace {

// How often a wait for the engine looks at where it stands.
constexpr ui::Millis EnginePollMs = 10;

// Reads a yes/no field in whichever type it arrives. Text counts only in the three exact
// spellings, so the texts "true" and "1" are no, while the integer 1 is yes; any other type is no.
bool yes(const db::Value& v) {
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto n = std::get_if<std::int64_t>(&v)) return *n != 0;
    if (auto s = std::get_if<std::string>(&v)) return *s == "True" || *s == "Yes" || *s == "-1";
    return false;
}

// The two inner frames are added before the controls inside them, which take the frame as their
// parent. The struct is filled by position, so the order must match its fields.
FtpScreenControls addControls(frame::MainWindow& w) {
    ui::Frame& f = w.frameFtp;
    ui::CommandButton& connect = w.addIn<ui::CommandButton>(f, "bConnect", {3360, 300, 1335, 315});
    ui::TextBox& message = w.addIn<ui::TextBox>(f, "eMessage", {4800, 300, 4215, 315});
    ui::Frame& pending = w.addIn<ui::Frame>(f, "frameFtpFilename", {240, 780, 3975, 3480});
    ui::CommandButton& list = w.addIn<ui::CommandButton>(pending, "bList", {120, 300, 1215, 375});
    ui::ListView& pendingList = w.addIn<ui::ListView>(pending, "listFtpList", {120, 780, 3735, 2580});
    ui::CommandButton& toUpload = w.addIn<ui::CommandButton>(f, "cmdFtpListToUpload", {4335, 1800, 495, 375});
    ui::CommandButton& toList = w.addIn<ui::CommandButton>(f, "cmdFtpUploadToList", {4335, 2400, 495, 375});
    ui::Frame& upload = w.addIn<ui::Frame>(f, "frameFtpUploadList", {4950, 780, 4065, 3480});
    ui::CommandButton& uploadButton = w.addIn<ui::CommandButton>(upload, "bUpload", {120, 300, 1215, 375});
    ui::TextBox& byteCount = w.addIn<ui::TextBox>(upload, "eByteCount", {1440, 330, 2505, 315});
    ui::ListView& uploadList = w.addIn<ui::ListView>(upload, "listFtpUploadList", {120, 780, 3825, 2580});
    return FtpScreenControls{connect, message,      pending,   list,      pendingList, toUpload,
                             toList,  upload,       uploadButton, byteCount, uploadList};
}

}  // namespace

FtpScreen::FtpScreen(frame::Program& program, ftp::Engine& engine)
    : w(frame::mainWindow(program)),
      c(w.attach(addControls(w))),
      program_(program),
      engine_(engine),
      refusals_(program.files) {
    design();
    wire();
}

void FtpScreen::design() {
    // Room for the two lists when the screen is open; the main window's load puts it top left.
    w.frameFtp.move({w.frameFtp.left(), w.frameFtp.top(), 9255, 4440});
    w.frameFtp.setCaption("FTP");
    w.comboFtpServerNames.setToolTip(t::ChooseServerTip);
    c.bConnect.setCaption(t::Connect);
    c.eMessage.setText(t::NotConnected);
    c.frameFtpFilename.setCaption(t::AvailableCaptionDesign);
    c.bList.setCaption(t::Refresh);
    for (ui::ListView* list : {&c.listFtpList, &c.listFtpUploadList}) list->addColumn("File", 3600);
    c.cmdFtpListToUpload.setCaption(">>");
    c.cmdFtpListToUpload.setToolTip(t::MoveAllTip);
    c.cmdFtpListToUpload.setEnabled(false);
    c.cmdFtpUploadToList.setCaption("<<");
    c.cmdFtpUploadToList.setToolTip(t::RemoveAllTip);
    c.cmdFtpUploadToList.setEnabled(false);
    c.frameFtpUploadList.setCaption(t::UploadCaptionDesign);
    c.frameFtpUploadList.setEnabled(false);
    c.bUpload.setCaption(t::Upload);
    c.bUpload.setEnabled(false);
    c.eByteCount.setEnabled(false);
}

void FtpScreen::wire() {
    w.mnuFtpTransport.onClick = [this] { OpenScreen(); };
    w.mnuCloseFtpTransport.onClick = [this] { CloseScreen(); };
    w.comboFtpServerNames.onClick = [this] { ServerChoice(); };
    w.comboFtpServerNames.onChange = [this] { TypingUndone(); };
    c.bList.onClick = [this] { Refresh(); };
    c.listFtpList.onItemClick = [this](int index) { MoveOne(index); };
    c.listFtpUploadList.onItemClick = [this](int index) { MoveOneBack(index); };
    c.cmdFtpListToUpload.onClick = [this] { MoveAll(); };
    c.cmdFtpUploadToList.onClick = [this] { MoveAllBack(); };
    c.bConnect.onClick = [this] { PressConnect(); };
    c.bUpload.onClick = [this] { PressUpload(); };
    c.eMessage.onDblClick = [this] {
        c.eMessage.setText("");
        c.eMessage.setToolTip("");
    };
    w.tmrFtpUpload.onTimer = [this] { DriverTick(); };
}

// ---- helpers -----------------------------------------------------------------------------

void FtpScreen::focusSpare() { w.txtSpare.setFocus(); }

void FtpScreen::pause(ui::Millis ms) {
    program_.state.WaitStart = static_cast<double>(program_.app.now());
    program_.app.pause(ms);
}

// Reloads the table and steps to a row by position. Returns false for a negative index, after the
// reload, and when there are too few rows: index 4 with three rows stops at the end of the set.
bool FtpScreen::moveToServerRow(int index) {
    ui::Data& d = w.dataFtpSettings;
    d.setRecordSource("FtpSettings");
    d.refresh();
    if (index < 0) return false;
    d.moveFirst();
    for (int i = 0; i < index && !d.eof(); ++i) d.moveNext();
    return !d.eof();
}

// A positive result means the engine is still at work, zero that it is done, and a negative one is
// its error code. An operation that finished or failed at its start is returned without a pause.
int FtpScreen::awaitEngine(int started) {
    int rc = started;
    while (rc > 0) {
        program_.app.pause(EnginePollMs);
        rc = engine_.fceDriver(0);
    }
    return rc;
}

std::uint64_t FtpScreen::rowKey(ui::Data& d) {
    // FNV-1a: the same digest in every build, as the file it is kept in outlives one.
    std::uint64_t key = 14695981039346656037ull;
    // The zero byte after each field keeps the borders in the digest, so "ab" then "c" differs
    // from "a" then "bc". A changed password keeps the refusals learnt, while a change in a field
    // named here makes the slot start afresh.
    for (const char* name : {"ID", "FtpServerName", "FtpServerID", "FtpServerUserID", "FtpServerDir",
                             "FtpAutoUploadUponConnect", "FtpPassiveModeCheck", "FtpSendPathExtension"})
        for (unsigned char ch : d.text(name) + '\0') key = (key ^ ch) * 1099511628211ull;
    return key;
}

void FtpScreen::rememberRefusals() {
    if (connectedSlot_ >= 1 && connectedSlot_ <= 5)
        refusals_.remember(connectedSlot_, engine_.fceGetInteger(0, ftp::OptionServerRefusals));
}

// The connected slot goes before the choice in the combo, which may have moved on since. Without a
// connection or a choice the result is -1 + 1 = 0, a number markSlot ignores.
int FtpScreen::slotInUse() const {
    return connectedSlot_ > 0 ? connectedSlot_ : w.comboFtpServerNames.listIndex() + 1;
}

// One bit a slot: slot 3 is 1 << 2 = 4, so with slots 1 and 3 failing the value is 5, and a
// delivery to slot 3 brings it to 1. ShowTransportFault runs only on a change, so repeated
// failures of one slot do not repeat it.
void FtpScreen::markSlot(int slot, bool delivering) {
    if (slot < 1 || slot > 5) return;
    unsigned& failing = program_.state.FtpFailingSlots;
    const unsigned before = failing;
    const unsigned bit = 1u << (slot - 1);
    failing = delivering ? failing & ~bit : failing | bit;
    if (failing != before) ShowTransportFault(program_);
}

std::string FtpScreen::firstUploadItem() const {
    return c.listFtpUploadList.itemCount() > 0 ? c.listFtpUploadList.item(0).text : std::string();
}

void FtpScreen::captionCounts() {
    c.frameFtpFilename.setCaption(t::PendingCaption + std::to_string(c.listFtpList.itemCount()));
    c.frameFtpUploadList.setCaption(t::UploadCaption + std::to_string(c.listFtpUploadList.itemCount()));
}

// The upload never lifts a busy status or "Disconnect": it writes the status only while it reads
// "Idle" or "Transporting" and no pass runs.
bool FtpScreen::mayWriteStatus() const {
    const std::string now = frame::ProgramStatus(program_);
    if (now != frame::status::Idle && now != frame::status::Transporting) return false;
    return !program_.state.Processing.PassRunning;
}

void FtpScreen::setStatusIdle() {
    if (mayWriteStatus()) frame::SetProgramStatus(program_, frame::status::Idle);
    w.lblProgress.setCaption(frame::status::Idle);
}

// ---- status line -------------------------------------------------------------------------

void FtpScreen::Display(const std::string& text) {
    c.eMessage.setText(text);
    c.eMessage.setToolTip(text);
}

// The length is cut to 127 to stay inside the buffer with its closing zero. If the engine gives no
// text for the code, the line keeps what it showed.
void FtpScreen::ShowError(int code) {
    char buffer[128] = {};
    int n = engine_.fceErrorText(0, code, buffer, 128);
    if (n > 0) Display(std::string(buffer, static_cast<size_t>(std::min(n, 127))));
}

// ---- open, close, server choice and lists ------------------------------------------------

void FtpScreen::OpenScreen() {
    w.setHeight(FtpScreenOpenHeight);
    w.frameFtp.setVisible(true);
    w.mnuCloseFtpTransport.setVisible(true);
    w.mnuFile.setVisible(false);
    w.mnuActivity.setVisible(false);
    c.bList.click();
    ui::ComboBox& combo = w.comboFtpServerNames;
    combo.clear();
    ui::Data& d = w.dataFtpSettings;
    d.setRecordSource("FtpSettings");
    d.refresh();
    d.moveFirst();
    for (int i = 0; i < 5 && !d.eof(); ++i) {
        combo.addItem(d.text("FtpServerName"));
        d.moveNext();
    }
    const long long stored = text::ValInt(w.txtFtpServerSelection.text());
    if (stored >= 0 && stored < combo.listCount()) combo.setListIndex(static_cast<int>(stored));
    moveToServerRow(combo.listIndex());
    focusSpare();
}

void FtpScreen::CloseScreen() {
    w.frameFtp.setVisible(false);
    w.mnuCloseFtpTransport.setVisible(false);
    w.mnuFile.setVisible(true);
    w.mnuActivity.setVisible(true);
    w.setHeight(frame::MainWindow::StatusPanelHeight);
}

// The index is stored first, as TypingUndone restores the choice from it. The list press then
// fills the pending list for the slot in use and puts its own message on the line.
void FtpScreen::ServerChoice() {
    const int index = w.comboFtpServerNames.listIndex();
    w.txtFtpServerSelection.setText(std::to_string(index));
    moveToServerRow(index);
    c.eMessage.setText("");
    c.listFtpList.clearItems();
    c.bList.click();
    focusSpare();
}

void FtpScreen::TypingUndone() {
    if (undoingTyping_) return;
    // Setting the text or the entry can raise the change event again; the flag makes that inner
    // call return at once.
    undoingTyping_ = true;
    ui::ComboBox& combo = w.comboFtpServerNames;
    const long long stored = text::ValInt(w.txtFtpServerSelection.text());
    if (stored >= 0 && stored < combo.listCount()) {
        const int index = static_cast<int>(stored);
        if (combo.listIndex() == index) {
            combo.setText(combo.list(index));
            ServerChoice();
        } else {
            combo.setListIndex(index);
        }
    }
    undoingTyping_ = false;
    focusSpare();
}

// Starts both lists anew from the disk. Moving between the lists touches no file, so names already
// in the upload list come back as pending. A folder that cannot be listed leaves the count at 0,
// and a halt request still waiting is dropped.
void FtpScreen::Refresh() {
    c.bUpload.setCaption(t::Upload);
    c.bUpload.setEnabled(false);
    c.eByteCount.setEnabled(false);
    UploadHaltRequested = false;
    c.frameFtpUploadList.setEnabled(false);
    c.cmdFtpUploadToList.setEnabled(false);
    c.listFtpList.clearItems();
    c.listFtpUploadList.clearItems();
    c.frameFtpFilename.setCaption(std::string(t::PendingCaption) + "0");
    c.frameFtpUploadList.setCaption(t::FilesToUploadNone);
    if (auto names = program_.files.listFiles(frame::folders::FtpSlotFolder(slotInUse()), "*.*"))
        for (const auto& name : *names)
            if (IsStagedDictation(name)) c.listFtpList.addItem(name);
    c.frameFtpFilename.setCaption(t::PendingCaption + std::to_string(c.listFtpList.itemCount()));
    Display(t::ListRefreshed);
    if (c.listFtpList.itemCount() > 0) c.cmdFtpListToUpload.setEnabled(true);
    c.bList.setEnabled(true);
    focusSpare();
}

void FtpScreen::MoveOne(int index) {
    if (index < 0 || index >= c.listFtpList.itemCount()) return;
    const std::string name = c.listFtpList.item(index).text;
    c.listFtpUploadList.addItem(name);
    c.listFtpList.removeItem(index);
    c.cmdFtpUploadToList.setEnabled(true);
    if (c.bConnect.caption() == t::Disconnect) c.bUpload.setEnabled(true);
    c.listFtpUploadList.setEnabled(true);
    c.eByteCount.setEnabled(true);
    c.frameFtpUploadList.setEnabled(true);
    Display("");
    if (c.listFtpList.itemCount() == 0) c.cmdFtpListToUpload.setEnabled(false);
    captionCounts();
    focusSpare();
}

void FtpScreen::MoveOneBack(int index) {
    // During an upload entry 0 is the file being sent, and endItem removes entry 0 when it ends;
    // taking items out here could make it remove another file's entry.
    if (c.bUpload.caption() == t::Halt) return;
    if (index < 0 || index >= c.listFtpUploadList.itemCount()) return;
    const std::string name = c.listFtpUploadList.item(index).text;
    c.listFtpList.addItem(name);
    c.listFtpUploadList.removeItem(index);
    c.cmdFtpListToUpload.setEnabled(true);
    if (c.listFtpUploadList.itemCount() == 0) {
        for (ui::Control* control : std::initializer_list<ui::Control*>{
                 &c.cmdFtpUploadToList, &c.bUpload, &c.listFtpUploadList, &c.eByteCount, &c.frameFtpUploadList})
            control->setEnabled(false);
    }
    captionCounts();
    focusSpare();
}

// The caption reads Disconnect from the start of connect, before FtpConnected is set, and a
// running transfer still needs the connection. The closing step at the end therefore tests all
// three.
void FtpScreen::MoveAll() {
    for (const auto& item : std::vector<ui::ListItem>(c.listFtpList.items())) c.listFtpUploadList.addItem(item.text);
    c.listFtpList.clearItems();
    c.cmdFtpListToUpload.setEnabled(false);
    c.cmdFtpUploadToList.setEnabled(true);
    if (c.bConnect.caption() == t::Disconnect) c.bUpload.setEnabled(true);
    c.listFtpUploadList.setEnabled(true);
    c.eByteCount.setEnabled(true);
    Display("");
    c.frameFtpUploadList.setEnabled(true);
    c.frameFtpFilename.setCaption(std::string(t::PendingCaption) + "0");
    c.frameFtpUploadList.setCaption(t::UploadCaption + std::to_string(c.listFtpUploadList.itemCount()));
    focusSpare();
    // Nothing to send over an open connection: it is closed, so the dispatch never stands at
    // its connected gate for good.
    if (c.listFtpUploadList.itemCount() == 0 && FtpConnected && !transferRunning_ &&
        c.bConnect.caption() == t::Disconnect)
        disconnect();
}

void FtpScreen::MoveAllBack() {
    for (const auto& item : std::vector<ui::ListItem>(c.listFtpUploadList.items())) c.listFtpList.addItem(item.text);
    c.listFtpUploadList.clearItems();
    c.cmdFtpUploadToList.setEnabled(false);
    c.cmdFtpListToUpload.setEnabled(true);
    for (ui::Control* control : std::initializer_list<ui::Control*>{&c.bUpload, &c.listFtpUploadList, &c.eByteCount,
                                                                    &c.frameFtpUploadList})
        control->setEnabled(false);
    c.frameFtpUploadList.setCaption(std::string(t::UploadCaption) + "0");
    c.frameFtpFilename.setCaption(t::PendingCaption + std::to_string(c.listFtpList.itemCount()));
    focusSpare();
}

// ---- the connection ------------------------------------------------------------------------

void FtpScreen::PressConnect() {
    if (w.comboFtpServerNames.text().empty()) return;
    if (c.bConnect.caption() == t::Disconnect) disconnect();
    else connect();
}

void FtpScreen::connectFailed() {
    // The failure reset; a connection the engine may have opened is closed, so none is left
    // behind that no later disconnect would close.
    engine_.fceClose(0);
    // Marked before connectedSlot_ is cleared, since slot 0 is ignored and the fault would not be
    // shown.
    markSlot(connectedSlot_, false);
    connectedSlot_ = 0;
    c.bConnect.setEnabled(true);
    c.bConnect.setCaption(t::Connect);
    w.comboFtpServerNames.setEnabled(true);
    w.mnuFile.setEnabled(true);
    w.mnuCloseFtpTransport.setEnabled(true);
    program_.state.FtpConnectFailed = true;
    focusSpare();
}

// Runs in a fixed order: the server row, the login, the local folder, the server folder, then the
// transfer options. FtpConnected turns true only after the last of them. A failure before the
// options goes through connectFailed, which closes the engine's connection and frees the controls
// locked here.
void FtpScreen::connect() {
    frame::ProgramState& s = program_.state;
    w.mnuCloseFtpTransport.setEnabled(false);
    c.bConnect.setCaption(t::Disconnect);
    c.bConnect.setEnabled(false);
    c.bUpload.setCaption(t::Upload);
    w.comboFtpServerNames.setEnabled(false);
    FtpConnected = false;
    program_.app.setMousePointer(ui::MousePointer::Default);
    Display("");

    // The slot's server is the row at the slot's own position, whatever its name.
    const int index = w.comboFtpServerNames.listIndex();
    // Set before anything can fail, so connectFailed knows which slot to mark. Index 0 is slot 1;
    // no choice, -1, gives 0 and marks none.
    connectedSlot_ = index + 1;
    std::string host, user, password, folder;
    bool passive = false, uploadUponConnect = false;
    std::uint64_t row = 0;
    try {
        if (!moveToServerRow(index)) throw std::runtime_error("no server row");
        ui::Data& d = w.dataFtpSettings;
        row = rowKey(d);
        host = d.text("FtpServerID");
        user = d.text("FtpServerUserID");
        password = d.text("FtpServerPassword");
        folder = d.text("FtpServerDir");
        passive = yes(d.field("FtpPassiveModeCheck"));
        uploadUponConnect = yes(d.field("FtpAutoUploadUponConnect"));
    } catch (const std::exception&) {
        // No row for the slot, or a stored password that cannot be unprotected: nothing is sent.
        connectFailed();
        return;
    }

    Display(t::ConnectingTo + host + t::PleaseWait);
    int rc = awaitEngine(engine_.fceConnect(0, host, user, password));
    password.assign(password.size(), '\0');
    if (rc < 0) {
        ShowError(rc);
        connectFailed();
        return;
    }
    // Only the login is settled here; a folder refused below sets the flag again through
    // connectFailed, and the dispatch reads it after its press.
    s.FtpConnectFailed = false;
    Display(t::Connected);

    const std::string localFolder = frame::folders::FtpSlotFolder(index + 1);
    auto hostFolder = program_.files.hostPath(localFolder);
    rc = engine_.fceSetLocalDir(0, hostFolder ? hostFolder->string() : std::string());
    if (rc < 0) {
        ShowError(rc);
        connectFailed();
        return;
    }
    rc = awaitEngine(engine_.fceSetServerDir(0, folder));
    if (rc < 0) {
        ShowError(rc);
        connectFailed();
        return;
    }
    engine_.fceSetMode(0, 'B');
    if (passive) engine_.fceSetInteger(0, ftp::OptionPassive, 1);
    // What the slot's server refused before, while its row is as it was then, is not asked
    // again.
    if (const int known = refusals_.known(index + 1, row); known != 0)
        engine_.fceSetInteger(0, ftp::OptionServerRefusals, known);

    FtpConnected = true;
    c.bConnect.setEnabled(true);
    if (c.listFtpUploadList.itemCount() >= 1) c.bUpload.setEnabled(true);

    bool autoUpload = false;
    try {
        autoUpload = yes(w.dataSettings.field("AutoFtpUpload"));
    } catch (const std::exception&) {
        // A settings row that cannot be read asks for no automatic upload.
    }
    // With automatic upload on, the dispatch presses list, move and upload itself after
    // connecting. Pressing them here as well would run the same steps twice over one connection.
    if (uploadUponConnect && !autoUpload) {
        c.bList.click();
        if (c.listFtpList.itemCount() >= 1) {
            c.cmdFtpListToUpload.click();
            c.bUpload.click();
        }
    }
    focusSpare();
}

// FtpConnected is not cleared here but by the next connect, so code that asks for an open
// connection tests the button caption along with it.
void FtpScreen::disconnect() {
    w.mnuCloseFtpTransport.setEnabled(true);
    if (FtpConnected) engine_.fceClose(0);
    c.bConnect.setCaption(t::Connect);
    w.comboFtpServerNames.setEnabled(true);
    c.bUpload.setEnabled(false);
    c.eByteCount.setEnabled(false);
    c.eByteCount.setText("");
    c.bUpload.setCaption(t::Upload);
    c.cmdFtpUploadToList.setEnabled(false);
    c.cmdFtpListToUpload.setEnabled(false);
    w.mnuFile.setEnabled(true);
    c.listFtpUploadList.clearItems();
    c.frameFtpUploadList.setCaption(std::string(t::UploadCaption) + "0");
    Display("");
    // The list press comes before connectedSlot_ is cleared, so the slot just left is listed, and
    // before the closing message, which Refresh would overwrite.
    c.bList.click();
    connectedSlot_ = 0;
    Display(t::Disconnected);
    pause(1000);
    focusSpare();
}

// ---- the upload ----------------------------------------------------------------------------

void FtpScreen::PressUpload() {
    if (c.bUpload.caption() == t::Halt) halt();
    else startUpload();
}

// Sends the first entry only; endItem presses the button again for the next. The data moves in
// DriverTick, so this returns while the transfer is still running.
void FtpScreen::startUpload() {
    c.bUpload.setCaption(t::Halt);
    if (c.listFtpUploadList.itemCount() == 0) {
        // Nothing to send: no transfer starts, and an open connection is closed.
        c.bUpload.setCaption(t::Upload);
        if (FtpConnected && c.bConnect.caption() == t::Disconnect) disconnect();
        return;
    }
    focusSpare();
    for (ui::Control* control : std::initializer_list<ui::Control*>{&c.bConnect, &c.bList, &c.cmdFtpUploadToList,
                                                                    &c.listFtpUploadList})
        control->setEnabled(false);
    c.eByteCount.setText("0");
    const std::string name = firstUploadItem();
    uploadingName_ = name;
    Display(t::Uploading + name);
    // With waiting off, fcePutFile only starts the transfer; transferComplete turns waiting on
    // again to get the server's final answer.
    engine_.fceSetInteger(0, ftp::OptionWaitForTransfer, 0);
    UploadFileSize = engine_.fceGetLocalFSize(0, name);
    int rc = engine_.fcePutFile(0, name);
    if (rc < 0) {
        // This file ends here, still staged; the upload goes on with the next one.
        ShowError(rc);
        endItem(false);
        return;
    }
    transferRunning_ = true;
    w.tmrFtpUpload.setEnabled(true);
}

// Stops between files, not inside one: endItem reads the flag after the current transfer, and the
// rest of the list stays for a later start. When the line shows the engine's cannot-open text, the
// controls are reset at once instead.
void FtpScreen::halt() {
    if (c.eMessage.text() == ftp::CannotOpenFileText) {
        haltReset();
        return;
    }
    if (!transferRunning_) return;
    UploadHaltRequested = true;
    c.bUpload.setEnabled(false);
    Display(t::HaltAfterTransfer);
    focusSpare();
}

void FtpScreen::haltReset() {
    Display("");
    Display(t::UploadHalted);
    // These three are of use only with files left, so a halt during the last file leaves them off;
    // connect and list come back in either case.
    for (ui::Control* control :
         std::initializer_list<ui::Control*>{&c.bUpload, &c.cmdFtpUploadToList, &c.listFtpUploadList})
        control->setEnabled(c.listFtpUploadList.itemCount() > 0);
    c.eByteCount.setEnabled(false);
    c.bUpload.setCaption(t::Upload);
    c.bConnect.setEnabled(true);
    c.bList.setEnabled(true);
    c.frameFtpFilename.setEnabled(true);
    c.frameFtpUploadList.setEnabled(true);
    UploadHaltRequested = false;
}

// One tick gives the engine at most 25 steps, then lets waiting events run and shows the count.
// The timer is off meanwhile, so no second tick starts inside this one during doEvents; it is
// switched on again only while the transfer is unfinished.
void FtpScreen::DriverTick() {
    w.tmrFtpUpload.setEnabled(false);
    for (int i = 0; i < 25; ++i) {
        int r = engine_.fceDriver(0);
        if (r < 0) {
            connectionLost();
            return;
        }
        if (r == 0) {
            transferComplete();
            return;
        }
    }
    program_.app.doEvents();
    UpdateFtpByteCount();
    w.tmrFtpUpload.setEnabled(true);
}

// The refusals and the failing mark are both recorded under connectedSlot_, so it is cleared last.
// The file being sent is not deleted, and a later listing of its slot finds it again.
void FtpScreen::connectionLost() {
    rememberRefusals();
    transferRunning_ = false;
    c.bConnect.setCaption(t::Connect);
    c.bConnect.setEnabled(false);
    c.bUpload.setCaption(t::Upload);
    c.bUpload.setEnabled(false);
    Display(t::ConnectionLost);
    w.mnuFtpTransport.setEnabled(true);
    w.mnuFile.setEnabled(true);
    w.mnuActivity.setEnabled(true);
    setStatusIdle();
    markSlot(connectedSlot_, false);
    connectedSlot_ = 0;
}

void FtpScreen::transferComplete() {
    transferRunning_ = false;
    // Zero from the driver ends the stepping but does not yet prove that the server took the file;
    // a negative answer here keeps it staged.
    int rc = engine_.fceSetInteger(0, ftp::OptionWaitForTransfer, 1);
    if (rc < 0) {
        // Refused or not confirmed by the server: the file stays staged and this item ends.
        ShowError(rc);
        setStatusIdle();
        endItem(false);
        return;
    }
    endItem(true);
}

// Ends one item, sent or not, and chooses what follows: the reset after a halt, the next file, or
// the disconnect when the list is empty. A failed item leaves the list as well, so it does not
// hold up those behind it; its file stays in the slot folder for a later listing.
void FtpScreen::endItem(bool sent) {
    rememberRefusals();
    // The item that was sent, from the slot that was connected, whatever the lists and the
    // server list show by now.
    const std::string name = uploadingName_;
    uploadingName_.clear();
    markSlot(slotInUse(), sent);
    if (sent && !name.empty()) {
        UpdateFtpByteCount();
        Display(c.eByteCount.text() + t::Transfered);
        c.eByteCount.setText("");
        const std::string staged = frame::folders::FtpSlotFolder(slotInUse()) + "\\" + name;
        // A read-only file may refuse deletion, so its attributes are reset first.
        program_.files.setAttributes(staged, fs::Attr::Normal);
        // The engine's note of the file goes after it: a note without its file is never read.
        if (program_.files.deleteFile(staged))
            program_.files.deleteFile(frame::folders::FtpSlotFolder(slotInUse()) + "\\" + ftp::sentNoteName(name));
    }
    if (c.listFtpUploadList.itemCount() > 0) c.listFtpUploadList.removeItem(0);
    const int left = c.listFtpUploadList.itemCount();
    c.frameFtpUploadList.setCaption(t::UploadCaption + std::to_string(left));

    if (UploadHaltRequested) {
        haltReset();
    } else if (left > 0) {
        // PressUpload chooses between start and halt by the caption; without this line the press
        // would ask for a halt instead of sending the next file.
        c.bUpload.setCaption(t::Upload);
        c.bUpload.click();
    } else {
        c.listFtpUploadList.clearItems();
        c.eByteCount.setEnabled(false);
        c.bUpload.setEnabled(false);
        c.bUpload.setCaption(t::Upload);
        c.bConnect.setEnabled(true);
        // The caption still reads Disconnect, so this press closes the connection. The texts below
        // come after it because disconnect and its refresh write their own.
        c.bConnect.click();
        c.frameFtpUploadList.setCaption(t::FilesToUploadNone);
        c.frameFtpFilename.setCaption(std::string(t::PendingCaption) + "0");
        Display(t::DisconnectedAfterUpload);
    }
    setStatusIdle();
}

void FtpScreen::UpdateFtpByteCount() {
    double bytes = 0;
    try {
        bytes = engine_.fceGetInteger(0, ftp::OptionPassive);
        c.eByteCount.setText(ByteCountText(bytes, UploadFileSize));
        program_.app.doEvents();
    } catch (const std::exception&) {
        program_.app.doEvents();
        c.eByteCount.setText(t::ByteCountFailure);
    }
    // Skipped while the status already reads Transporting, so it is written once after each return
    // to Idle and not on every tick.
    if (frame::ProgramStatus(program_) != frame::status::Transporting && mayWriteStatus())
        frame::SetProgramStatus(program_, frame::status::Transporting);
    w.lblProgress.setCaption(SignedNumberText(bytes) + t::BytesTransported);
}

// ---- the automatic dispatch ----------------------------------------------------------------

void FtpScreen::RunAutomaticFtpTransport() {
    frame::ProgramState& s = program_.state;
    // The dispatch stays out of the way while the program is busy or the screen is open. The early
    // returns leave FtpSlot as it is, so the same slot is next once the conditions are met.
    if (frame::ProgramStatus(program_) != frame::status::Idle || w.frameFtp.visible()) return;
    bool autoUpload = false;
    try {
        autoUpload = frame::fromToolbox::chkAutoFtpUpload(program_).checked();
    } catch (const std::out_of_range&) {
        // No Toolbox in this program: no automatic upload was asked for.
    }
    if (!autoUpload) return;
    if (c.bConnect.caption() == t::Disconnect) return;

    if (s.FtpSlot < 1 || s.FtpSlot > 5) s.FtpSlot = 1;
    s.FtpSlotFirstFile.clear();
    if (auto names = program_.files.listFiles(frame::folders::FtpSlotFolder(s.FtpSlot), "*.*"))
        for (const auto& name : *names)
            if (IsStagedDictation(name)) {
                s.FtpSlotFirstFile = name;
                break;
            }
    ui::ComboBox& combo = w.comboFtpServerNames;
    const int index = s.FtpSlot - 1;
    if (!s.FtpSlotFirstFile.empty() && index < combo.listCount()) {
        // The server choice runs even when the entry is selected already.
        if (combo.listIndex() == index) ServerChoice();
        else combo.setListIndex(index);
        if (!combo.list(index).empty()) {
            c.bConnect.click();
            if (!s.FtpConnectFailed) {
                pause(1000);
                // The order matters: Refresh fills the pending list, the move carries it over and
                // the upload starts on it. If the files have gone meanwhile, the move closes the
                // connection.
                c.bList.click();
                c.cmdFtpListToUpload.click();
                c.bUpload.click();
            }
        }
    }
    // The turn passes on whether the slot was empty, failed or is uploading, so one unreachable
    // server does not hold up the others: 4 goes to 5, and 5 + 1 = 6 goes back to 1.
    s.FtpSlot = s.FtpSlot + 1 == 6 ? 1 : s.FtpSlot + 1;
    w.tmrFtpTransport.setInterval(10000);
    w.tmrFtpTransport.setEnabled(true);
}


}  // namespace vb::transport
