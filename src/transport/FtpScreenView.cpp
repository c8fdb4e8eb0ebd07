// The FTP screen's view: its controls, their design and wiring, the status line, the captions
// and the pending and upload lists.
#include "transport/FtpScreen.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/ProgramState.h"
#include "frame/ProgramStatus.h"
#include "platform/fs/FileSystem.h"
#include "platform/ftp/SentNote.h"
#include "platform/text/BasicText.h"
#include "platform/text/Utf8.h"
#include "transport/FtpTexts.h"

namespace vb::transport {

namespace t = ftptexts;

std::string SignedNumberText(double n) {
    long long whole = static_cast<long long>(n);
    return (whole < 0 ? "-" : " ") + std::to_string(whole < 0 ? -whole : whole);
}

std::string ByteCountText(double bytes, double fileSize) {
    // Written as a negated comparison so that zero, a negative size and NaN all end here, before
    // any division by the size.
    if (!(fileSize > 0)) return SignedNumberText(bytes) + " bytes";
    // Both forms give the same ratio; above the threshold the size is divided first, so the byte
    // count is never multiplied by 100. With 3000 of 4000 bytes the second form gives 300000 /
    // 4000 = 75.
    double percentage = bytes > ByteCountThreshold ? bytes / (fileSize / 100) : bytes * 100 / fileSize;
    // Rounding down keeps an unfinished file below 100: 3999 of 4000 bytes is 99.975 and shows as
    // 99%.
    return SignedNumberText(bytes) + " bytes " + SignedNumberText(std::floor(percentage)) + "%";
}

bool IsStagedDictation(const std::string& name) {
    return !frame::folders::IsStagingLeftover(name) && !ftp::isSentNoteName(name);
}

namespace {

// Each control is placed in the frame passed to addIn, so the two list frames have to be made
// before the buttons and lists inside them.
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
    // Filled by position: the order must follow the fields of FtpScreenControls. Several fields
    // share a type, so two swapped buttons or lists would still compile and then act for each
    // other.
    return FtpScreenControls{connect, message, pending,      list,      pendingList, toUpload,
                             toList,  upload,  uploadButton, byteCount, uploadList};
}

}  // namespace

// Members are initialized in the order the class declares them, so w is bound before addControls
// uses it for c. Moving the declaration of c above w would break this.
FtpScreen::FtpScreen(frame::Program& program, ftp::Engine& engine)
    : w(frame::mainWindow(program)),
      c(w.attach(addControls(w))),
      program_(program),
      engine_(engine),
      refusals_(program.files) {
    // The design comes before the wiring, so no text, caption or state set in it can reach one of
    // this screen's handlers.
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
    // The upload side starts disabled; MoveOne() and MoveAll() enable it once names are moved
    // over.
    c.frameFtpUploadList.setEnabled(false);
    c.bUpload.setCaption(t::Upload);
    c.bUpload.setEnabled(false);
    c.eByteCount.setEnabled(false);
}

// The handlers hold a plain pointer to this screen, so it must outlive their last call. Operations
// also reach each other through them: endItem() clicks bUpload for the next file, which arrives in
// PressUpload().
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
    // Works as a one-shot: DriverTick() switches the timer off on entry and on again only while
    // the transfer is still going, so ticks do not overlap when a tick lets events run.
    w.tmrFtpUpload.onTimer = [this] { DriverTick(); };
}

// ---- helpers -----------------------------------------------------------------------------

void FtpScreen::focusSpare() { w.txtSpare.setFocus(); }

// Reads the counts from the lists themselves, so it has to run after both the add and the remove
// of a move.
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
    // The progress label is reset even when the program status belongs to another operation and is
    // left alone.
    w.lblProgress.setCaption(frame::status::Idle);
}

// ---- status line -------------------------------------------------------------------------

namespace {

// A text as the status line shows it: a control character (C0, DEL or C1, as a tab or an
// escape typed into a host name) as "?", never raw.
std::string plainText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // The loop has no step of its own; take() moves the position past the character it reads.
    for (std::size_t at = 0; at < s.size();) {
        const char32_t ch = text::utf8::take(s, at);
        // The test is on whole characters, not bytes: in UTF-8 the bytes 0x80 to 0x9F also occur
        // inside ordinary letters, and a bytewise test would damage them. "a", tab, "b" becomes
        // "a?b".
        if (text::utf8::isControl(ch)) out += '?';
        else text::utf8::append(out, ch);
    }
    return out;
}

}  // namespace

void FtpScreen::Display(const std::string& text) {
    const std::string shown = plainText(text);
    c.eMessage.setText(shown);
    c.eMessage.setToolTip(shown);
}

void FtpScreen::ShowError(int code) {
    char buffer[128] = {};
    int n = engine_.fceErrorText(0, code, buffer, 128);
    // Without a text from the engine the status line keeps what it showed. The length is capped at
    // 127, so a larger result cannot make the string read past the 128-byte buffer.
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
    // List position and row position stay equal, which ServerChoice() and connect() rely on:
    // position 0 is the first row and slot 1. Five slots are the limit, as markSlot() also has it.
    for (int i = 0; i < 5 && !d.eof(); ++i) {
        combo.addItem(d.text("FtpServerName"));
        d.moveNext();
    }
    const long long stored = text::ValInt(w.txtFtpServerSelection.text());
    // The range is checked on the wide value before the cast, so an oversized stored number cannot
    // wrap into a valid position. A number outside the list selects nothing here.
    if (stored >= 0 && stored < combo.listCount()) combo.setListIndex(static_cast<int>(stored));
    // Filling the list has moved the data control past the rows it read, so it is put back on the
    // chosen one.
    moveToServerRow(combo.listIndex());
    focusSpare();
}

// Changes only what is visible and leaves the connection and lists alone. connect() disables the
// menu item leading here before it opens a connection.
void FtpScreen::CloseScreen() {
    w.frameFtp.setVisible(false);
    w.mnuCloseFtpTransport.setVisible(false);
    w.mnuFile.setVisible(true);
    w.mnuActivity.setVisible(true);
    w.setHeight(frame::MainWindow::StatusPanelHeight);
}

void FtpScreen::ServerChoice() {
    const int index = w.comboFtpServerNames.listIndex();
    // The zero-based position is kept as text; OpenScreen() and TypingUndone() read it back as the
    // choice to restore. The slot number is one higher.
    w.txtFtpServerSelection.setText(std::to_string(index));
    moveToServerRow(index);
    c.eMessage.setText("");
    c.listFtpList.clearItems();
    c.bList.click();
    focusSpare();
}

void FtpScreen::TypingUndone() {
    // Putting the text back is itself a change of the combo box, so the flag stops that change
    // from starting another round.
    if (undoingTyping_) return;
    undoingTyping_ = true;
    ui::ComboBox& combo = w.comboFtpServerNames;
    const long long stored = text::ValInt(w.txtFtpServerSelection.text());
    if (stored >= 0 && stored < combo.listCount()) {
        const int index = static_cast<int>(stored);
        // With the stored position still selected, only the text differs, so it is restored and
        // the choice is run directly. Otherwise the position itself is set back.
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

// Rebuilds the screen from the staging folder: names already moved to the upload list return to
// the pending list, because their files are still there. A halt request is dropped as well.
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
    // Reads the connected slot's folder while a connection stands, even if another server is
    // selected. If the folder cannot be listed, the pending list stays empty with a count of 0.
    if (auto names = program_.files.listFiles(frame::folders::FtpSlotFolder(slotInUse()), "*.*"))
        for (const auto& name : *names)
            if (IsStagedDictation(name)) c.listFtpList.addItem(name);
    c.frameFtpFilename.setCaption(t::PendingCaption + std::to_string(c.listFtpList.itemCount()));
    // Replaces whatever the status line said, so a caller with its own message must display it
    // after the refresh, as disconnect() does.
    Display(t::ListRefreshed);
    if (c.listFtpList.itemCount() > 0) c.cmdFtpListToUpload.setEnabled(true);
    c.bList.setEnabled(true);
    focusSpare();
}

void FtpScreen::MoveOne(int index) {
    if (index < 0 || index >= c.listFtpList.itemCount()) return;
    // The name is copied before the item is removed, since it is still needed for the other list.
    // Only names move between the lists; the files stay where they are.
    const std::string name = c.listFtpList.item(index).text;
    c.listFtpUploadList.addItem(name);
    c.listFtpList.removeItem(index);
    c.cmdFtpUploadToList.setEnabled(true);
    // Not connected, the upload button is left as it is; connect() enables it later if the upload
    // list holds an item.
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
    // "Halt" means that the first item is being sent, and endItem() removes the first item when
    // the transfer ends. Taking one out meanwhile could make it remove a different name. The
    // disabled list is not enough, as MoveOne() enables it again.
    if (c.bUpload.caption() == t::Halt) return;
    if (index < 0 || index >= c.listFtpUploadList.itemCount()) return;
    const std::string name = c.listFtpUploadList.item(index).text;
    c.listFtpList.addItem(name);
    c.listFtpUploadList.removeItem(index);
    c.cmdFtpListToUpload.setEnabled(true);
    // The upload controls are disabled only with the last item gone; until then the remaining
    // names can still be sent.
    if (c.listFtpUploadList.itemCount() == 0) {
        for (ui::Control* control : std::initializer_list<ui::Control*>{
                 &c.cmdFtpUploadToList, &c.bUpload, &c.listFtpUploadList, &c.eByteCount, &c.frameFtpUploadList})
            control->setEnabled(false);
    }
    captionCounts();
    focusSpare();
}

void FtpScreen::MoveAll() {
    // Runs over a copy, so the loop does not depend on the pending list staying unchanged. Names
    // already chosen are kept: 3 pending and 2 chosen give 5 to upload.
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

// The upload list is empty afterwards, so its controls are disabled together. A standing
// connection is kept open here, unlike in MoveAll() when there is nothing to send.
void FtpScreen::MoveAllBack() {
    for (const auto& item : std::vector<ui::ListItem>(c.listFtpUploadList.items())) c.listFtpList.addItem(item.text);
    c.listFtpUploadList.clearItems();
    c.cmdFtpUploadToList.setEnabled(false);
    c.cmdFtpListToUpload.setEnabled(true);
    for (ui::Control* control :
         std::initializer_list<ui::Control*>{&c.bUpload, &c.listFtpUploadList, &c.eByteCount, &c.frameFtpUploadList})
        control->setEnabled(false);
    c.frameFtpUploadList.setCaption(std::string(t::UploadCaption) + "0");
    c.frameFtpFilename.setCaption(t::PendingCaption + std::to_string(c.listFtpList.itemCount()));
    focusSpare();
}

}  // namespace vb::transport
