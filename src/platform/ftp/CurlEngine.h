#pragma once
// The FTP engine on libcurl's multi interface. The connection is worked by a thread of its own
// (CurlWorker.h) with one easy handle for every operation, so the login made by fceConnect
// stays in the multi handle's connection cache and later folder checks and uploads reuse it.
// Credentials reach libcurl through its options, never through a URL; path segments are
// percent-encoded.
//
// An upload follows the upload protocol (UploadProtocol.h: a temporary name of ours, proved
// by the server's size, then renamed, with every fallback for servers as offices have them);
// this engine makes its requests on the connection. What the server refused is told to the
// caller, who may tell it to a later connection (OptionServerRefusals).
//
// The calls never wait on the network: they hand the work to the thread and read where it
// stands. The time-outs are measured on the caller's clock, at its calls: a log-in that has
// not ended after the connect time-out, and any other operation that has moved nothing for
// the reply time-out, fail; a transfer still moving data is never cut, however slow. Movement
// is what the server's side takes, as the kernel sees it (bytes acknowledged, a window opening
// as the server reads), not what leaves our own buffers. The last byte of an upload waits
// until the server has nearly all before it, so that its answer, owed once it has the last
// byte, comes within the minute libcurl waits for it even on a thin line.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ftp/FtpEngine.h"

namespace vb::ftp {

struct CurlEngineOptions {
    // Where a host name really is: "name:port" goes to "address:port" (libcurl's connect-to).
    struct HostRoute {
        std::string host;  // as the settings name it, "ftp.example.com" or "ftp.example.com:2121"
        std::string address;
        int port = 21;
    };
    std::vector<HostRoute> routes;
    int connectTimeoutSeconds = 30;
    int replyTimeoutSeconds = 60;
    // The clock of the time-outs, in milliseconds; empty: the steady clock. A run in virtual
    // time passes its own.
    std::function<std::int64_t()> clock;
};

class CurlEngine final : public Engine {
public:
    explicit CurlEngine(CurlEngineOptions options = {});
    ~CurlEngine() override;
    CurlEngine(const CurlEngine&) = delete;
    CurlEngine& operator=(const CurlEngine&) = delete;

    // Adds or replaces a route; it takes effect at the next fceConnect.
    void route(const CurlEngineOptions::HostRoute& r);

    int fceConnect(int channel, const std::string& host, const std::string& user, const std::string& password) override;
    int fceSetLocalDir(int channel, const std::string& folder) override;
    int fceSetServerDir(int channel, const std::string& folder) override;
    int fceSetMode(int channel, int mode) override;
    int fceSetInteger(int channel, int option, int value) override;
    int fceGetInteger(int channel, int option) override;
    int fceGetLocalFSize(int channel, const std::string& name) override;
    int fcePutFile(int channel, const std::string& name) override;
    int fceDriver(int channel) override;
    int fceClose(int channel) override;
    int fceErrorText(int channel, int code, char* buffer, int size) override;
    std::string fceUploadRemark(int channel) override;

    // The running operation, numbered from 1; 0 when none runs.
    std::uint64_t runningOperation() const;
    // Waits, in real time and at most `limit`, until the running operation has ended on the
    // engine's thread; true when none runs then. For callers that pace a virtual clock.
    bool waitForOperation(std::chrono::milliseconds limit);
    // Waits likewise until every call's work has ended on the engine's thread (a close's QUIT
    // included); true when it has.
    bool waitForIdle(std::chrono::milliseconds limit);
    // Counts the connection's signs of life (a reply line, data, the server taking data); it
    // only ever rises. For callers that pace a virtual clock by whether an operation moves.
    std::uint64_t activity() const;

    // The engine's own texts, by code (for callers that want a string).
    static std::string errorText(int code);
    // The temporary name an upload of `name` goes to in the server folder.
    static std::string uploadTempName(const std::string& name);
    // Its short form, for servers that refuse the temporary's name.
    static std::string shortTempName(const std::string& name);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace vb::ftp
