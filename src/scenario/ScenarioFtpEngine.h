#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ftp/CurlEngine.h"
#include "platform/ftp/FtpEngine.h"
#include "platform/ui/Types.h"

namespace vb::scenario {

// The program's FTP engine in a scenario: the real one, routed to the scenario's loopback
// servers, with each server's received commands copied into the transcript, so they stand in
// the order the program caused them. The engine works in real time on its own thread while the
// program runs in virtual time. At the first virtual moment an operation is polled, virtual
// time stands still while it moves (a reply line, data taken by the server: the engine's
// activity), until it has ended or nothing has moved for Grace of real time, so a live server
// answers at the same virtual moment on a quiet and on a loaded machine, and a slow one however
// long it takes; what the server received for it reaches the transcript then. An operation that
// has stood still for its grace (a frozen or silent server) has virtual time held to at most
// VirtualPerReal times the real time it takes from there, so a time-out in virtual time stands
// for a real silence, and the server's commands are copied after every call; once it moves
// again, virtual time stands still again.
//
// A server of the run that answers (`answers`: running and not frozen by a step) gets a grace of
// LiveGrace: a live server always answers, and a loaded machine only makes it slow to (a log-in
// between two replies, a thin line between two window updates), so its roads reach the same
// virtual moments at any load; the short Grace stands only for servers made to stand still.
class ScenarioFtpEngine final : public ftp::Engine {
public:
    static constexpr int VirtualPerReal = 10;
    static constexpr std::chrono::milliseconds Grace{2000};
    static constexpr std::chrono::milliseconds LiveGrace{30000};

    ScenarioFtpEngine(ftp::CurlEngine& real, std::function<ui::Millis()> clock, std::function<void()> drain,
                      std::function<bool(const std::string& host)> answers = {})
        : real_(real), clock_(std::move(clock)), drain_(std::move(drain)), answers_(std::move(answers)) {}
    int fceConnect(int c, const std::string& h, const std::string& u, const std::string& p) override {
        host_ = h;
        return after(real_.fceConnect(c, h, u, p));
    }
    int fceSetLocalDir(int c, const std::string& f) override { return after(real_.fceSetLocalDir(c, f)); }
    int fceSetServerDir(int c, const std::string& f) override { return after(real_.fceSetServerDir(c, f)); }
    int fceSetMode(int c, int m) override { return after(real_.fceSetMode(c, m)); }
    int fceSetInteger(int c, int o, int v) override { return after(real_.fceSetInteger(c, o, v)); }
    int fceGetInteger(int c, int o) override { return real_.fceGetInteger(c, o); }
    int fceGetLocalFSize(int c, const std::string& n) override { return real_.fceGetLocalFSize(c, n); }
    int fcePutFile(int c, const std::string& n) override { return after(real_.fcePutFile(c, n)); }
    int fceDriver(int c) override {
        pace();
        return after(real_.fceDriver(c));
    }
    int fceClose(int c) override { return after(real_.fceClose(c)); }
    int fceErrorText(int c, int code, char* b, int n) override { return real_.fceErrorText(c, code, b, n); }
    std::string fceUploadRemark(int c) override { return real_.fceUploadRemark(c); }

    // Copies the servers' commands so far, once they no longer depend on how far the engine's
    // thread has got: no operation outstanding and the engine's work done (a close's QUIT
    // sent), or an operation past its grace. Those of an operation still inside its grace wait
    // for the moment it is seen to end.
    void copyCommands();

private:
    using Real = std::chrono::steady_clock;

    // How often a wait looks whether the operation has moved.
    static constexpr std::chrono::milliseconds Look{50};

    // Once per virtual moment: stand still while the operation moves; after its grace, wait
    // until it has ended, moved, or real time has caught up.
    void pace();

    // Whether the operation has shown a sign of life since this last looked.
    bool moved();

    // Waits in real time while the operation moves: true once it has ended, false once nothing
    // has moved for Grace.
    bool standWhileMoving();

    // Waits in real time until `due`: true when the operation moves before then, false when it
    // ends or nothing moves.
    bool movesBefore(Real::time_point due);

    int after(int result) {
        copyCommands();
        return result;
    }

    ftp::CurlEngine& real_;
    std::function<ui::Millis()> clock_;
    std::function<void()> drain_;
    std::function<bool(const std::string&)> answers_;
    std::string host_;  // the host of the last log-in
    std::uint64_t pacedOp_ = 0, activitySeen_ = 0;
    bool graceOver_ = false;
    ui::Millis opVirtual_ = 0, pacedAt_ = -1;
    Real::time_point opReal_{};
};

}  // namespace vb::scenario
