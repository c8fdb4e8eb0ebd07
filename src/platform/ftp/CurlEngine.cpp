/*
 * Turns each network call into a job for one worker thread and polls for its end. A call checks
 * its arguments, posts the job and notes its serial and start time in the shared State. The caller
 * then has to keep calling fceDriver, which returns 1 while the job runs, takes its result through
 * State::finish and judges the time-outs. One operation is awaited at a time, and a folder change
 * or an upload needs a connect that fceDriver has seen succeed. An upload's own outcome stays in
 * State until fceSetInteger asks for it.
 */
#include "platform/ftp/CurlEngine.h"
#include "platform/ftp/CurlWorker.h"
#include "platform/ftp/FtpText.h"
#include "platform/ftp/UploadProtocol.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vb::ftp {

namespace {

// Sizes beyond int stick at its limit instead of wrapping: 3221225472 bytes are told as
// 2147483647, and a negative count as 0.
int clamp32(std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(v, 0), INT_MAX)); }

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// What the calls know between them; the connection itself is the worker's.
struct CurlEngine::State {
    explicit State(CurlEngineOptions o)
        : options(std::move(o)), worker(options.connectTimeoutSeconds, options.replyTimeoutSeconds) {}

    // Must stay declared before worker, whose construction reads the time-outs from this member.
    CurlEngineOptions options;
    CurlWorker worker;

    enum class Op { None, Connect, ServerDir, Put };
    Op op = Op::None;
    std::uint64_t awaited = 0;
    std::int64_t opStart = 0, lastActivityAt = 0;
    std::uint64_t activitySeen = 0;
    bool connected = false;
    // An upload has ended and its putResult is still to be collected.
    bool putEnded = false;
    int putResult = 0;
    std::string localDir;
    TransferMode mode;

    std::int64_t now() const { return options.clock ? options.clock() : steadyMs(); }

    // The job is already posted when this runs, since its serial is an argument. The activity
    // count is taken as the baseline, so only later movement pushes the reply time-out back.
    void begin(Op what, std::uint64_t serial) {
        op = what;
        awaited = serial;
        opStart = lastActivityAt = now();
        activitySeen = worker.activity();
    }

    // The operation awaited has ended with `result`; what fceDriver reports for it.
    int finish(int result) {
        const Op was = op;
        op = Op::None;
        switch (was) {
            case Op::Connect: connected = result >= 0; return result < 0 ? result : 0;
            case Op::ServerDir:
                // A refused folder leaves the log-in usable; after a time-out the caller has to
                // connect again.
                if (result == TimedOut) connected = false;
                return result;
            case Op::Put:
                putEnded = true;
                putResult = result;
                // A failure of this one file is told as 0 here, so the caller's polling ends
                // normally; the real code waits in putResult.
                return endsItemOnly(result) ? 0 : result;
            case Op::None: break;
        }
        return result;
    }
};

// ---- the calls ---------------------------------------------------------------------------------

CurlEngine::CurlEngine(CurlEngineOptions options) : s_(std::make_unique<State>(std::move(options))) {}

CurlEngine::~CurlEngine() = default;

void CurlEngine::route(const CurlEngineOptions::HostRoute& r) {
    auto& routes = s_->options.routes;
    // Routes are replaced by the exact text of host, so "ftp.example.com" and "ftp.example.com:21"
    // stand side by side here, though fceConnect matches both to port 21.
    routes.erase(std::remove_if(routes.begin(), routes.end(), [&](const auto& x) { return x.host == r.host; }),
                 routes.end());
    routes.push_back(r);
}

int CurlEngine::fceConnect(int channel, const std::string& host, const std::string& user, const std::string& password) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    // Cancelling comes first, so the new log-in does not queue behind a long transfer. Jobs posted
    // afterwards carry the new epoch and are not touched by it.
    s.worker.cancel();
    s.op = State::Op::None;
    s.connected = false;
    s.putEnded = false;
    s.localDir.clear();
    s.mode = TransferMode{};
    // Refusals belong to one connection, so a caller that knows some has to set them after
    // fceConnect.
    s.worker.setRefusals(0);
    if (holdsLineBreakOrZero(host) || holdsLineBreakOrZero(user) || holdsLineBreakOrZero(password)) {
        // The earlier connection is given up even when the new arguments are rejected; State
        // already counts as not connected.
        s.worker.disconnect();
        return ForbiddenCharacter;
    }
    if (!plainHost(host)) {
        s.worker.disconnect();
        return BadHost;
    }

    // Both sides get port 21 when none is written, so they compare alike. A route to port 2121 for
    // "ftp.example.com" yields "ftp.example.com:21:address:2121".
    const std::string name = host.substr(0, host.find(':'));
    const std::string port = host.find(':') == std::string::npos ? "21" : host.substr(host.find(':') + 1);
    std::vector<std::string> entries;
    for (const auto& r : s.options.routes) {
        std::string rname = r.host.substr(0, r.host.find(':'));
        std::string rport = r.host.find(':') == std::string::npos ? "21" : r.host.substr(r.host.find(':') + 1);
        if (rname == name && rport == port)
            entries.push_back(name + ":" + port + ":" + r.address + ":" + std::to_string(r.port));
    }
    s.begin(State::Op::Connect, s.worker.connect(host, user, password, entries));
    return 1;
}

int CurlEngine::fceSetLocalDir(int channel, const std::string& folder) {
    if (channel != 0) return BadChannel;
    if (holdsLineBreakOrZero(folder)) return ForbiddenCharacter;
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return LocalFolderMissing;
    s_->localDir = folder;
    return 0;
}

int CurlEngine::fceSetServerDir(int channel, const std::string& folder) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    if (holdsLineBreakOrZero(folder)) return ForbiddenCharacter;
    // While a log-in is still running this answers NotConnected, not TransferRunning, because
    // connected is set only once fceDriver sees the end.
    if (!s.connected) return NotConnected;
    if (s.op != State::Op::None) return TransferRunning;
    // A folder with a tab or another control character is none that can be changed into.
    if (holdsControlCharacter(folder)) return ServerFolderMissing;
    // The job takes its own copy of mode, so a later fceSetMode affects only later jobs.
    s.begin(State::Op::ServerDir, s.worker.changeFolder(folder, s.mode));
    return 1;
}

int CurlEngine::fceSetMode(int channel, int mode) {
    if (channel != 0) return BadChannel;
    s_->mode.binary = mode == 'B';
    return 0;
}

int CurlEngine::fceSetInteger(int channel, int option, int value) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    if (option == OptionPassive) {
        s.mode.passive = value != 0;
        return 0;
    }
    if (option == OptionServerRefusals) {
        s.worker.setRefusals(value);
        return 0;
    }
    if (option == OptionWaitForTransfer && value != 0) {
        // The end of a transfer: done only when the file was delivered whole.
        if (s.op == State::Op::Put) return NotConfirmed;
        if (!s.putEnded) return NoTransfer;
        const int r = s.putResult;
        // A success or a failure of the file alone is handed out once, and asking again gives
        // NoTransfer. Another failure stays, so fceDriver and this call repeat it until the next
        // upload, connect or close.
        if (endsItemOnly(r) || r >= 0) s.putEnded = false;
        return r;
    }
    return 0;
}

int CurlEngine::fceGetInteger(int channel, int option) {
    if (channel != 0) return BadChannel;
    if (option == OptionBytesSent) return clamp32(s_->worker.sent());
    if (option == OptionServerRefusals) return s_->worker.refusals();
    return 0;
}

int CurlEngine::fceGetLocalFSize(int channel, const std::string& name) {
    if (channel != 0) return BadChannel;
    if (holdsLineBreakOrZero(name)) return ForbiddenCharacter;
    if (!plainFileName(name)) return BadName;
    struct stat st {};
    if (s_->localDir.empty() || ::stat((s_->localDir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return CannotOpenFile;
    return clamp32(st.st_size);
}

int CurlEngine::fcePutFile(int channel, const std::string& name) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    if (holdsLineBreakOrZero(name)) return ForbiddenCharacter;
    if (!plainFileName(name)) return BadName;
    if (!s.connected) return NotConnected;
    if (s.op != State::Op::None) return TransferRunning;
    if (s.localDir.empty()) return CannotOpenFile;
    // The job holds the file; it is closed when the job is done with or dropped.
    std::shared_ptr<FILE> f(std::fopen((s.localDir + "/" + name).c_str(), "rbe"), [](FILE* p) {
        if (p) std::fclose(p);
    });
    // Type and size are read from the open file, not from its name, so they describe what will be
    // sent even if the name is replaced meanwhile.
    struct stat st {};
    if (!f || fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) return CannotOpenFile;
    s.putEnded = false;
    s.begin(State::Op::Put, s.worker.put(f, st.st_size, name, s.localDir, s.mode));
    return 0;
}

int CurlEngine::fceDriver(int channel) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    if (s.op == State::Op::None) {
        if (s.putEnded) return endsItemOnly(s.putResult) || s.putResult >= 0 ? 0 : s.putResult;
        return NoTransfer;
    }
    // Looked at before the clock: a job that has ended is never called late, however long the
    // caller paused between polls.
    if (const auto result = s.worker.ended(s.awaited)) return s.finish(*result);
    const std::int64_t now = s.now();
    if (const auto a = s.worker.activity(); a != s.activitySeen) {
        s.activitySeen = a;
        s.lastActivityAt = now;
    }
    // The comparison is strict: with a 30 second limit, 30000 ms still passes and 30001 ms is
    // late.
    const bool late = s.op == State::Op::Connect ? now - s.opStart > s.options.connectTimeoutSeconds * 1000LL
                                                 : now - s.lastActivityAt > s.options.replyTimeoutSeconds * 1000LL;
    if (late) {
        s.worker.cancel();
        return s.finish(TimedOut);
    }
    return 1;
}

int CurlEngine::fceClose(int channel) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    // An idle connection is left open by cancel, so the disconnect below can still send its QUIT;
    // a running job is broken off first.
    s.worker.cancel();
    s.op = State::Op::None;
    s.connected = false;
    s.putEnded = false;
    s.worker.disconnect();
    return 0;
}

int CurlEngine::fceErrorText(int channel, int code, char* buffer, int size) {
    if (channel != 0 || !buffer || size <= 0) return 0;
    std::string text = errorText(code);
    if (text.empty()) return 0;
    // One byte is kept for the terminator: a buffer of 8 takes at most 7 bytes of text, and the
    // count returned leaves the terminator out.
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

std::string CurlEngine::fceUploadRemark(int channel) {
    State& s = *s_;
    // Until the worker starts the new upload its remark is still that of the one before, so none
    // is given while an upload is awaited.
    if (channel != 0 || s.op == State::Op::Put) return "";
    return s.worker.remark();
}

std::uint64_t CurlEngine::runningOperation() const { return s_->op == State::Op::None ? 0 : s_->awaited; }

bool CurlEngine::waitForOperation(std::chrono::milliseconds limit) {
    State& s = *s_;
    if (s.op == State::Op::None) return true;
    // The wait leaves op as it is: fceDriver must still be called to take the result before
    // another operation can begin.
    return s.worker.waitFor(s.awaited, limit);
}

bool CurlEngine::waitForIdle(std::chrono::milliseconds limit) { return s_->worker.waitForAll(limit); }

std::uint64_t CurlEngine::activity() const { return s_->worker.activity(); }

std::string CurlEngine::errorText(int code) { return codeText(code); }

std::string CurlEngine::uploadTempName(const std::string& name) { return UploadProtocol::tempName(name); }

std::string CurlEngine::shortTempName(const std::string& name) { return UploadProtocol::shortTempName(name); }

}  // namespace vb::ftp
