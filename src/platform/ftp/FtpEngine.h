#pragma once
// The FTP client engine the transport subsystem works through: one connection on channel 0,
// blocking connect and folder calls, a put that only starts the transfer and a driver that
// moves it on, one step a call. Every result below 0 is an error code whose text
// fceErrorText gives. Text arguments are plain strings; none may hold CR, LF or NUL.
#include <string>

namespace vb::ftp {

// Option numbers of fceSetInteger / fceGetInteger.
inline constexpr int OptionWaitForTransfer = 6;  // 0: fcePutFile only starts; 1: a transfer runs to its end
inline constexpr int OptionPassive = 12;         // set: passive mode on/off; get: bytes sent so far

// The one text that callers compare against: a local file that cannot be opened.
inline constexpr const char* CannotOpenFileText = "Cannot open file.";

class Engine {
public:
    virtual ~Engine() = default;

    // Logs in; 0 or more on success. An open connection is closed first.
    virtual int fceConnect(int channel, const std::string& host, const std::string& user,
                           const std::string& password) = 0;
    // The local folder (a host path) that later file names are relative to.
    virtual int fceSetLocalDir(int channel, const std::string& folder) = 0;
    // The server folder that uploads go into; it must exist.
    virtual int fceSetServerDir(int channel, const std::string& folder) = 0;
    // 66 ("B"): binary transfers; any other value: text.
    virtual int fceSetMode(int channel, int mode) = 0;
    virtual int fceSetInteger(int channel, int option, int value) = 0;
    virtual int fceGetInteger(int channel, int option) = 0;
    // Size in bytes of a file in the local folder; below 0 when it cannot be read.
    virtual int fceGetLocalFSize(int channel, const std::string& name) = 0;
    // Starts the upload of a file of the local folder into the server folder, same name.
    virtual int fcePutFile(int channel, const std::string& name) = 0;
    // Moves the running transfer on: above 0 still running, 0 complete, below 0 connection lost.
    virtual int fceDriver(int channel) = 0;
    virtual int fceClose(int channel) = 0;
    // Writes the code's text (cut to size - 1 characters, zero-ended) and returns its length;
    // 0 when the code has no text.
    virtual int fceErrorText(int channel, int code, char* buffer, int size) = 0;
};

}  // namespace vb::ftp
