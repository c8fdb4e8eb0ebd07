// The FTP screen's session: the connection, the upload with its transfer driver, and the halt.
#include "transport/FtpScreen.h"

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <variant>

#include "frame/ProgramState.h"
#include "frame/ProgramStatus.h"
#include "platform/db/Value.h"
#include "platform/fs/Attributes.h"
#include "platform/fs/FileSystem.h"
#include "platform/ftp/SentNote.h"
#include "transport/FtpTexts.h"
#include "transport/TransportPass.h"

namespace vb::transport {

namespace t = ftptexts;

namespace {

// How often a wait for the engine looks at where it stands.
constexpr ui::Millis EnginePollMs = 10;

bool yes(const db::Value& v) {
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto n = std::get_if<std::int64_t>(&v)) return *n != 0;
    if (auto s = std::get_if<std::string>(&v)) return *s == "True" || *s == "Yes" || *s == "-1";
    return false;
}

}  // namespace

// ---- helpers -----------------------------------------------------------------------------

void FtpScreen::pause(ui::Millis ms) {
    program_.state.WaitStart = static_cast<double>(program_.app.now());
    program_.app.pause(ms);
}

bool FtpScreen::moveToServerRow(int index) {
    ui::Data& d = w.dataFtpSettings;
    d.setRecordSource("FtpSettings");
    d.refresh();
    if (index < 0) return false;
    d.moveFirst();
    for (int i = 0; i < index && !d.eof(); ++i) d.moveNext();
    return !d.eof();
}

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
    for (const char* name : {"ID", "FtpServerName", "FtpServerID", "FtpServerUserID", "FtpServerDir",
                             "FtpAutoUploadUponConnect", "FtpPassiveModeCheck", "FtpSendPathExtension"})
        for (unsigned char ch : d.text(name) + '\0') key = (key ^ ch) * 1099511628211ull;
    return key;
}

void FtpScreen::rememberRefusals() {
    if (connectedSlot_ >= 1 && connectedSlot_ <= 5)
        refusals_.remember(connectedSlot_, engine_.fceGetInteger(0, ftp::OptionServerRefusals));
}

int FtpScreen::slotInUse() const { return connectedSlot_ > 0 ? connectedSlot_ : w.comboFtpServerNames.listIndex() + 1; }

void FtpScreen::markSlot(int slot, bool delivering) {
    if (slot < 1 || slot > 5) return;
    unsigned& failing = program_.state.Transport.FtpFailingSlots;
    const unsigned before = failing;
    const unsigned bit = 1u << (slot - 1);
    failing = delivering ? failing & ~bit : failing | bit;
    if (failing != before) ShowTransportFault(program_);
}

std::string FtpScreen::firstUploadItem() const {
    return c.listFtpUploadList.itemCount() > 0 ? c.listFtpUploadList.item(0).text : std::string();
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
    markSlot(connectedSlot_, false);
    connectedSlot_ = 0;
    c.bConnect.setEnabled(true);
    c.bConnect.setCaption(t::Connect);
    w.comboFtpServerNames.setEnabled(true);
    w.mnuFile.setEnabled(true);
    w.mnuCloseFtpTransport.setEnabled(true);
    program_.state.Transport.FtpConnectFailed = true;
    focusSpare();
}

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
    s.Transport.FtpConnectFailed = false;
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
    if (uploadUponConnect && !autoUpload) {
        c.bList.click();
        if (c.listFtpList.itemCount() >= 1) {
            c.cmdFtpListToUpload.click();
            c.bUpload.click();
        }
    }
    focusSpare();
}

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

void FtpScreen::startUpload() {
    c.bUpload.setCaption(t::Halt);
    if (c.listFtpUploadList.itemCount() == 0) {
        // Nothing to send: no transfer starts, and an open connection is closed.
        c.bUpload.setCaption(t::Upload);
        if (FtpConnected && c.bConnect.caption() == t::Disconnect) disconnect();
        return;
    }
    focusSpare();
    for (ui::Control* control :
         std::initializer_list<ui::Control*>{&c.bConnect, &c.bList, &c.cmdFtpUploadToList, &c.listFtpUploadList})
        control->setEnabled(false);
    c.eByteCount.setText("0");
    const std::string name = firstUploadItem();
    uploadingName_ = name;
    Display(t::Uploading + name);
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
    int rc = engine_.fceSetInteger(0, ftp::OptionWaitForTransfer, 1);
    if (rc < 0) {
        // Refused or not confirmed by the server: the file stays staged and this item ends, said
        // with what the server holds where that is why.
        if (const std::string remark = engine_.fceUploadRemark(0); !remark.empty()) Display(remark);
        else ShowError(rc);
        setStatusIdle();
        endItem(false);
        return;
    }
    endItem(true);
}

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
        // Where the server keeps it under another name, and what it keeps beside that cannot go.
        if (const std::string remark = engine_.fceUploadRemark(0); !remark.empty()) Display(remark);
        c.eByteCount.setText("");
        const std::string staged = frame::folders::FtpSlotFolder(slotInUse()) + "\\" + name;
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
        c.bUpload.setCaption(t::Upload);
        c.bUpload.click();
    } else {
        c.listFtpUploadList.clearItems();
        c.eByteCount.setEnabled(false);
        c.bUpload.setEnabled(false);
        c.bUpload.setCaption(t::Upload);
        c.bConnect.setEnabled(true);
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
        bytes = engine_.fceGetInteger(0, ftp::OptionBytesSent);
        c.eByteCount.setText(ByteCountText(bytes, UploadFileSize));
        program_.app.doEvents();
    } catch (const std::exception&) {
        program_.app.doEvents();
        c.eByteCount.setText(t::ByteCountFailure);
    }
    if (frame::ProgramStatus(program_) != frame::status::Transporting && mayWriteStatus())
        frame::SetProgramStatus(program_, frame::status::Transporting);
    w.lblProgress.setCaption(SignedNumberText(bytes) + t::BytesTransported);
}

}  // namespace vb::transport
