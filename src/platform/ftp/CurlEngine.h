#pragma once
// The FTP engine on libcurl's multi interface. One easy handle does every operation of the
// connection, so the login made by fceConnect stays in the multi handle's connection cache
// and later folder checks and uploads reuse it. Credentials reach libcurl through its
// options, never through a URL; path segments are percent-encoded.
#include <cstdint>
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
    // Real milliseconds each fceDriver call may wait for its sockets to become ready. 0 (the
    // desktop program) returns at once; a run in virtual time waits a little, so a real
    // transfer moves on within the calls that virtual time allows.
    int driverWaitMs = 0;
    int connectTimeoutSeconds = 30;
    int replyTimeoutSeconds = 60;
};

class CurlEngine final : public Engine {
public:
    explicit CurlEngine(CurlEngineOptions options = {});
    ~CurlEngine() override;
    CurlEngine(const CurlEngine&) = delete;
    CurlEngine& operator=(const CurlEngine&) = delete;

    // Adds or replaces a route; it takes effect at the next fceConnect.
    void route(const CurlEngineOptions::HostRoute& r);

    int fceConnect(int channel, const std::string& host, const std::string& user,
                   const std::string& password) override;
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

    // The engine's own texts, by code (for callers that want a string).
    static std::string errorText(int code);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace vb::ftp
