#pragma once
// The FTP screen of the main window (frameFtp): the server choice, the pending and upload
// lists, the connection with its status line, and the upload with its transfer driver. The
// screen is hidden for the whole run; the automatic dispatch works it by pressing its buttons,
// and every operation leaves the captions and enabled states that the others read as the
// state of the connection ("Disconnect" on bConnect, "Halt" on bUpload).
#include <cstdint>
#include <string>

#include "frame/MainWindow.h"
#include "frame/Program.h"
#include "platform/ftp/FtpEngine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Types.h"
#include "transport/FtpRefusals.h"

namespace vb::transport {

inline constexpr int FtpScreenOpenHeight = 5120;
inline constexpr double ByteCountThreshold = 21400000;

// The byte count text: " 4000 bytes  100%", or " 4000 bytes" without a usable size.
std::string ByteCountText(double bytes, double fileSize);
// A number as the status texts write it: a blank (or a minus sign) and its decimal digits.
std::string SignedNumberText(double n);
// Whether a file of a staging folder is a dictation to upload: not a write test's file, not a
// temporary of a copy, not the FTP engine's note of an upload.
bool IsStagedDictation(const std::string& name);

// The screen's controls that the transport subsystem adds into the main window's frameFtp; the
// main window keeps them as one of its parts.
struct FtpScreenControls {
    ui::CommandButton& bConnect;
    ui::TextBox& eMessage;
    ui::Frame& frameFtpFilename;
    ui::CommandButton& bList;
    ui::ListView& listFtpList;
    ui::CommandButton& cmdFtpListToUpload;
    ui::CommandButton& cmdFtpUploadToList;
    ui::Frame& frameFtpUploadList;
    ui::CommandButton& bUpload;
    ui::TextBox& eByteCount;
    ui::ListView& listFtpUploadList;
};

class FtpScreen {
public:
    FtpScreen(frame::Program& program, ftp::Engine& engine);

    // The main window's two public methods that write the status line.
    void Display(const std::string& text);
    void ShowError(int code);

    // The operations, as their buttons, menus and lists run them.
    void OpenScreen();
    void CloseScreen();
    void ServerChoice();
    void TypingUndone();
    void Refresh();
    void MoveOne(int index);
    void MoveOneBack(int index);
    void MoveAll();
    void MoveAllBack();
    void PressConnect();
    void PressUpload();
    void DriverTick();
    void UpdateFtpByteCount();
    // The tick of tmrFtpTransport.
    void RunAutomaticFtpTransport();

    bool FtpConnected = false;
    bool UploadHaltRequested = false;
    double UploadFileSize = 0;

    frame::MainWindow& w;
    FtpScreenControls& c;

private:
    void design();
    void wire();
    void connect();
    void connectFailed();
    void disconnect();
    void startUpload();
    void halt();
    void haltReset();
    void connectionLost();
    void transferComplete();
    void endItem(bool sent);
    void setStatusIdle();
    bool mayWriteStatus() const;
    void focusSpare();
    void pause(ui::Millis ms);
    // Moves the main window's dataFtpSettings to the row of list position `index`; false
    // when there is no such row.
    bool moveToServerRow(int index);
    // Waits, the window answering all the while, until an operation the engine has started
    // (a result above 0) has ended; its result.
    int awaitEngine(int started);
    // The slot whose staging folder the screen works on: the connected one while a connection
    // stands, whatever the server list shows meanwhile, else the chosen one.
    int slotInUse() const;
    // Whether the slot's server took its files; a slot that does not shows on the fault light.
    void markSlot(int slot, bool delivering);
    void captionCounts();
    std::string firstUploadItem() const;
    // What tells one state of a server row from another, the password left out: a stable
    // digest, kept on disk with what the slot's server refused.
    static std::uint64_t rowKey(ui::Data& d);
    // Keeps what the connected slot's server is known to refuse now.
    void rememberRefusals();

    frame::Program& program_;
    ftp::Engine& engine_;
    bool transferRunning_ = false;
    int connectedSlot_ = 0;
    std::string uploadingName_;
    bool undoingTyping_ = false;
    FtpRefusals refusals_;
};

}  // namespace vb::transport
