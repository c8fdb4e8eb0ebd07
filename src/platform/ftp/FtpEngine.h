#pragma once
// The FTP client engine the transport subsystem works through: one connection on channel 0.
// No call waits on the network: the log-in, the folder change and the upload run on the
// engine's own side, the calls only start them and fceDriver tells where they stand. Every
// result below 0 is an error code whose text fceErrorText gives. Text arguments are plain
// strings; none may hold CR, LF or NUL.
#include <string>

namespace vb::ftp {

// Option numbers of fceSetInteger / fceGetInteger.
inline constexpr int OptionWaitForTransfer = 6;  // set 1 after a complete transfer: was it delivered?
// Option 12 sets one thing and reads another, so each has a name of its own.
inline constexpr int OptionPassive = 12;    // set: passive mode on/off
inline constexpr int OptionBytesSent = 12;  // get: the bytes of the upload sent so far
// Set after the log-in: what the server is known to refuse, so no upload asks again; get:
// that and what the connection has met since. Refuses* bits.
inline constexpr int OptionServerRefusals = 100;
inline constexpr int RefusesRename = 1;       // RNFR/RNTO refused for good: files go under their own names
inline constexpr int RefusesDelete = 2;       // DELE refused for good: nothing is deleted
inline constexpr int RefusesDotNames = 4;     // names beginning with "." may not be stored
inline constexpr int RefusesTemporaries = 8;  // no temporary name taken: files go under their own names
// Every form of store refused for good: each file costs one store, in the first form, until
// the server takes one (then nothing of it is known any more).
inline constexpr int RefusesStores = 16;

// The one text that callers compare against: a local file that cannot be opened.
inline constexpr const char* CannotOpenFileText = "Cannot open file.";

class Engine {
public:
    virtual ~Engine() = default;

    // Logs in: 0 logged in, above 0 the log-in has started and fceDriver tells how it ends.
    // An open connection is closed first.
    virtual int fceConnect(int channel, const std::string& host, const std::string& user,
                           const std::string& password) = 0;
    // The local folder (a host path) that later file names are relative to.
    virtual int fceSetLocalDir(int channel, const std::string& folder) = 0;
    // The server folder that uploads go into; it must exist. 0 set, above 0 started (as the
    // log-in).
    virtual int fceSetServerDir(int channel, const std::string& folder) = 0;
    // 66 ("B"): binary transfers; any other value: text.
    virtual int fceSetMode(int channel, int mode) = 0;
    virtual int fceSetInteger(int channel, int option, int value) = 0;
    virtual int fceGetInteger(int channel, int option) = 0;
    // Size in bytes of a file in the local folder; below 0 when it cannot be read.
    virtual int fceGetLocalFSize(int channel, const std::string& name) = 0;
    // Starts the upload of a file of the local folder into the server folder, same name.
    virtual int fcePutFile(int channel, const std::string& name) = 0;
    // Where the running operation stands: above 0 still running, 0 done, below 0 failed (for an
    // upload: the connection was lost). Below 0 too when nothing was started.
    virtual int fceDriver(int channel) = 0;
    virtual int fceClose(int channel) = 0;
    // Writes the code's text (cut to size - 1 characters, zero-ended) and returns its length;
    // 0 when the code has no text.
    virtual int fceErrorText(int channel, int code, char* buffer, int size) = 0;
    // After an upload: what the status says of it beyond its code, where the server keeps it
    // under another name ("The server keeps it as NAME.1."), what it keeps that cannot be
    // replaced, or why the file cannot go; empty otherwise.
    virtual std::string fceUploadRemark(int /*channel*/) { return ""; }
};

}  // namespace vb::ftp
