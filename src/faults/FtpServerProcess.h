#pragma once
// A real FTP server on 127.0.0.1 for scenarios, tests and benchmarks: the loopback server
// script (tools/ftp-server.py, on Debian's pyftpdlib) in a child process with one account and
// a root folder of its own, on a free port. It logs every command it receives; it ends with
// this object, or with the process that started it.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vb::faults {

struct FtpServerSettings {
    std::string user;
    std::string password;
    std::filesystem::path root;    // made when missing
    std::filesystem::path state;   // the log and the control files; made when missing
    bool readOnly = false;         // every upload refused
    bool noSize = false;           // answers neither SIZE nor MLST
    bool noRename = false;         // refuses every rename
    bool noClobber = false;        // refuses a rename onto a name that exists
    bool hideDot = false;          // folder listings leave out dot names unless asked with -a
    std::string listing = "unix";  // the LIST form: "unix", "unix7" (no group column) or "dos"
    int nameLimit = 0;             // names of more bytes refused (553); 0: no limit
    bool noDotWrite = false;       // STOR and RNTO of names beginning with "." refused
    bool uploadOnly = false;       // RNFR, RNTO and DELE refused
    bool hideDotAll = false;       // listings leave out dot names even when asked with -a
    bool storRefused = false;      // every STOR refused, 550 naming the path (a read-only account)
    bool autoRename = false;       // a STOR onto an existing name stored under the first free NAME.N
    bool noReplace = false;        // a STOR onto an existing name refused (553), SITE refused
    bool noDelete = false;         // DELE refused (550), renames allowed: a server that keeps every file
};

class FtpServerProcess {
public:
    // Starts the server and waits (real time, bounded) until it listens. Throws
    // std::runtime_error when it cannot start.
    explicit FtpServerProcess(FtpServerSettings settings);
    ~FtpServerProcess();
    FtpServerProcess(const FtpServerProcess&) = delete;
    FtpServerProcess& operator=(const FtpServerProcess&) = delete;

    int port() const { return port_; }
    const std::filesystem::path& root() const { return settings_.root; }
    bool running() const { return pid_ > 0; }
    // Connections are refused from then on.
    void stop();
    // The next upload loses its connection after the server has received `bytes` bytes.
    void dropNextUploadAfter(std::uint64_t bytes);
    // The next upload is answered as complete (226) but only its first `bytes` bytes are kept.
    void shortenNextUploadTo(std::uint64_t bytes);
    // The server stops answering on its open connections and greets no new one, until thawed;
    // then it goes on where it stopped.
    void freeze();
    void thaw();
    // Running and not frozen: every request it gets is answered, however slowly.
    bool answers() const;
    // From now on uploads are taken at that many bytes a second (0: at full speed).
    void slowUploadsTo(std::uint64_t bytesPerSecond);
    // The next `command` ("RNTO", "STOR", "DELE") is carried out, and the control connection
    // dropped in place of its answer.
    void dropReplyTo(const std::string& command);
    // The control connection is dropped when the next `command` arrives, which is neither
    // carried out nor answered.
    void dropBefore(const std::string& command);
    // The commands received since the last call, one a line ("STOR a.wav", "PASS ****").
    std::vector<std::string> newCommands();
    // Every command received so far.
    std::vector<std::string> allCommands() const;

    // The server script: VOXBRIDGE_FTP_SERVER, else tools/ftp-server.py of the source tree.
    static std::filesystem::path script();

private:
    void writeControl(const char* name, const std::string& value);
    void waitFor(const std::function<bool()>& seen) const;

    FtpServerSettings settings_;
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
    std::uintmax_t logRead_ = 0;
    std::string partial_;
};

}  // namespace vb::faults
