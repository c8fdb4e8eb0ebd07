#include "platform/ftp/CurlEngine.h"
#include "platform/ftp/FtpText.h"
#include "platform/ftp/UploadProtocol.h"

#include <curl/curl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace vb::ftp {

namespace {

int connectFailure(CURLcode rc) {
    switch (rc) {
    case CURLE_LOGIN_DENIED: return LoginRefused;
    case CURLE_OPERATION_TIMEDOUT: return TimedOut;
    case CURLE_REMOTE_ACCESS_DENIED: return ServerFolderMissing;
    default: return CannotConnect;
    }
}

// What ends an upload without losing the connection: the server said no to the file.
bool refusedByServer(CURLcode rc) {
    switch (rc) {
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_QUOTE_ERROR:
        return true;
    default:
        return false;
    }
}

int clamp32(std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(v, 0), INT_MAX)); }

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Mode {
    bool passive = false;
    bool binary = true;
};

}  // namespace

// ---- the engine's thread ---------------------------------------------------------------------

struct CurlEngine::State {
    struct Job {
        std::uint64_t serial = 0;
        std::uint64_t epoch = 0;
        std::function<int(const Job&)> run;
    };

    CurlEngineOptions options;

    // Shared between the callers and the engine's thread.
    std::mutex m;
    std::condition_variable jobReady, jobDone;
    std::deque<Job> jobs;
    bool quit = false;
    bool busy = false;
    std::uint64_t posted = 0, done = 0;
    int doneResult = 0;
    std::atomic<std::uint64_t> epoch{0};     // a job posted under an older one is cancelled
    std::atomic<std::uint64_t> activity{0};  // counts every sign of life of the connection
    std::atomic<std::int64_t> sent{0};
    // What the kernel shows of one socket's peer: how far it has opened its window.
    struct Peer {
        std::uint32_t widestWindow = 0;
        std::uint64_t firstEdge = 0;  // acknowledged + window, when first seen
        std::int64_t firstAt = -1;    // steady clock, ms
    };
    std::mutex socketsM;
    std::map<int, Peer> sockets;  // the connection's sockets, as long as libcurl holds them open

    // The engine's thread only.
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* routes = nullptr;
    std::string host;
    std::string folderUrl;     // URL path of the server folder
    std::string entryPath;     // the login folder, "/" or "/home/x"; empty when the server kept it
    // The upload protocol's memory of the connection; its refusals are set and read by the
    // callers too (what the server refuses: what the caller knew at the log-in, and what the
    // connection has met since).
    UploadProtocol protocol;
    std::vector<std::string> replies;
    std::string body;
    bool uploading = false;
    std::thread worker;

    // The callers only.
    enum class Op { None, Connect, ServerDir, Put };
    Op op = Op::None;
    std::uint64_t awaited = 0;
    std::int64_t opStart = 0, lastActivityAt = 0;
    std::uint64_t activitySeen = 0;
    bool connected = false;
    bool putEnded = false;
    int putResult = 0;
    std::string localDir;
    Mode mode;

    ~State() {
        // Whatever still runs is cut off: the program is going away.
        cancelRunning(true);
        {
            std::lock_guard<std::mutex> lock(m);
            quit = true;
            jobs.clear();
        }
        jobReady.notify_all();
        if (worker.joinable()) worker.join();
    }

    std::int64_t now() const { return options.clock ? options.clock() : steadyMs(); }

    // -- the callers' side

    std::uint64_t post(std::function<int(const Job&)> run) {
        std::uint64_t serial;
        {
            std::lock_guard<std::mutex> lock(m);
            serial = ++posted;
            jobs.push_back(Job{serial, epoch.load(), std::move(run)});
        }
        jobReady.notify_one();
        return serial;
    }

    void begin(Op what, std::uint64_t serial) {
        op = what;
        awaited = serial;
        opStart = lastActivityAt = now();
        activitySeen = activity.load();
    }

    // Ends whatever the engine's thread is doing or has still to do; `always`: its sockets are
    // cut even when it is idle.
    void cancelRunning(bool always = false) {
        bool running;
        {
            std::lock_guard<std::mutex> lock(m);
            running = busy || !jobs.empty();
        }
        if (!running && !always) return;
        ++epoch;
        std::lock_guard<std::mutex> lock(socketsM);
        for (const auto& [fd, peer] : sockets) ::shutdown(fd, SHUT_RDWR);
    }

    // The operation awaited has ended with `result`; what fceDriver reports for it.
    int finish(int result) {
        const Op was = op;
        op = Op::None;
        switch (was) {
        case Op::Connect:
            connected = result >= 0;
            return result < 0 ? result : 0;
        case Op::ServerDir:
            if (result == TimedOut) connected = false;
            return result;
        case Op::Put:
            putEnded = true;
            putResult = result;
            return endsItemOnly(result) ? 0 : result;
        case Op::None: break;
        }
        return result;
    }

    // -- the engine's thread

    void workerMain() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m);
                jobReady.wait(lock, [&] { return quit || !jobs.empty(); });
                if (quit) break;
                job = std::move(jobs.front());
                jobs.pop_front();
                busy = true;
            }
            // A cancelled job still runs, to let go of what it holds; its steps see the cancel.
            const int result = job.run(job);
            {
                std::lock_guard<std::mutex> lock(m);
                busy = false;
                done = job.serial;
                doneResult = result;
            }
            jobDone.notify_all();
        }
        reset();
    }

    bool cancelled(const Job& job) const { return epoch.load() != job.epoch; }

    void reset() {
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
        if (multi) curl_multi_cleanup(multi);  // closes the cached connection with QUIT
        multi = nullptr;
        if (routes) curl_slist_free_all(routes);
        routes = nullptr;
        folderUrl.clear();
        entryPath.clear();
        protocol.reset();
    }

    static curl_socket_t openSocket(void* p, curlsocktype, curl_sockaddr* a) {
        auto* s = static_cast<State*>(p);
        int fd = ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
        if (fd < 0) return CURL_SOCKET_BAD;
        std::lock_guard<std::mutex> lock(s->socketsM);
        s->sockets[fd] = Peer{};
        return fd;
    }

    static int closeSocket(void* p, curl_socket_t fd) {
        auto* s = static_cast<State*>(p);
        {
            std::lock_guard<std::mutex> lock(s->socketsM);
            s->sockets.erase(fd);
        }
        return ::close(fd);
    }

    static int socketOptions(void*, curl_socket_t fd, curlsocktype) {
        // Little data waits unsent in our buffers, so the count of bytes sent follows the
        // server's pace.
        int lowWater = 32 * 1024;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &lowWater, sizeof lowWater);
        return CURL_SOCKOPT_OK;
    }

    static size_t onReply(char* b, size_t size, size_t n, void* p) {
        auto* s = static_cast<State*>(p);
        std::string line(b, size * n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        s->replies.push_back(line);
        ++s->activity;
        return size * n;
    }

    static size_t onBody(char* b, size_t size, size_t n, void* p) {
        auto* s = static_cast<State*>(p);
        if (s->body.size() < (8u << 20)) s->body.append(b, size * n);
        ++s->activity;
        return size * n;
    }

    // Where the connection's data stands with the server's side, as the kernel saw it.
    struct Wire {
        std::uint64_t acknowledged = 0;  // bytes the server's side has acknowledged
        std::uint64_t edge = 0;          // how far it has let us send: acknowledged + window
        std::int64_t backlog = 0;        // bytes it has still to take in: ours not acknowledged,
                                         // and those acknowledged but not yet read by the server
        double rate = 0;                 // bytes a second the server has read
    };

    // A server's window closes as its reads fall behind and opens as they catch up, so the
    // widest window it showed, less the one it shows now, is what it holds unread.
    Wire wire() {
        Wire w;
        const std::int64_t at = steadyMs();
        std::lock_guard<std::mutex> lock(socketsM);
        for (auto& [fd, peer] : sockets) {
            int queued = 0;
            if (::ioctl(fd, SIOCOUTQ, &queued) == 0) w.backlog += queued;
            tcp_info info{};
            socklen_t size = sizeof info;
            if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
                size < offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd) {
                // A kernel that tells neither: what we hold unacknowledged falls as the server
                // takes it, and stands for the edge.
                w.edge += static_cast<std::uint64_t>(INT_MAX - queued);
                continue;
            }
            const std::uint64_t edge = info.tcpi_bytes_acked + info.tcpi_snd_wnd;
            if (peer.firstAt < 0) {
                peer.firstAt = at;
                peer.firstEdge = edge;
            }
            peer.widestWindow = std::max(peer.widestWindow, info.tcpi_snd_wnd);
            w.acknowledged += info.tcpi_bytes_acked;
            w.edge += edge;
            w.backlog += peer.widestWindow - info.tcpi_snd_wnd;
            const auto seenMs = std::max<std::int64_t>(at - peer.firstAt, 1000);
            w.rate += static_cast<double>(edge - peer.firstEdge) * 1000.0 / static_cast<double>(seenMs);
        }
        return w;
    }

    // The upload that the read callback feeds. Its last byte is held back until the server's
    // side has nearly all before it: once it has the last byte the server owes its answer, and
    // libcurl waits a minute for that, however much a slow server still has to read.
    struct Feed {
        FILE* file = nullptr;
        std::int64_t length = 0;
        std::int64_t given = 0;
        bool held = false;      // the callback is paused on the last byte
        bool released = false;  // the last byte may go
    };
    Feed feed;

    static size_t onRead(char* b, size_t size, size_t n, void* p) {
        Feed& f = static_cast<State*>(p)->feed;
        std::int64_t want = static_cast<std::int64_t>(size * n);
        if (!f.released && f.length > 0) {
            if (f.given >= f.length - 1) {
                f.held = true;
                return CURL_READFUNC_PAUSE;
            }
            want = std::min(want, f.length - 1 - f.given);
        }
        const size_t got = std::fread(b, 1, static_cast<size_t>(want), f.file);
        if (got == 0 && std::ferror(f.file)) return CURL_READFUNC_ABORT;
        f.given += static_cast<std::int64_t>(got);
        return got;
    }

    // What a server may still have to take in when the last byte goes: what it reads in a few
    // seconds, so its answer comes well within libcurl's minute.
    static constexpr double kTailSeconds = 3;
    static constexpr std::int64_t kTailBytes = 4096;
    // A server whose window stands still this long is not reading at all (or has read all it
    // will show): the last byte goes, and the time-outs judge what follows.
    static constexpr std::int64_t kStillMs = 30000;

    std::optional<CURLcode> finished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) return msg->data.result;
        return std::nullopt;
    }

    // Runs the easy handle's request to its end on this thread, or until the job is cancelled.
    CURLcode runToEnd(const Job& job) {
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
        // Movement is what the server's side takes: acknowledged bytes, or a window opening as
        // it reads. Bytes that only wait in our own buffers are none.
        Wire last = wire();
        std::int64_t movedAt = steadyMs();
        auto progress = [&] {
            curl_off_t n = 0;
            if (uploading && curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &n) == CURLE_OK) sent = n;
            const Wire now = wire();
            if (now.acknowledged != last.acknowledged || now.edge != last.edge) {
                ++activity;
                movedAt = steadyMs();
            }
            last = now;
            const auto tail = std::max<std::int64_t>(kTailBytes, static_cast<std::int64_t>(now.rate * kTailSeconds));
            if (feed.held && (now.backlog <= tail || steadyMs() - movedAt > kStillMs)) {
                feed.held = false;
                feed.released = true;
                curl_easy_pause(easy, CURLPAUSE_CONT);
            }
        };
        CURLcode result;
        for (;;) {
            int running = 0;
            curl_multi_perform(multi, &running);
            if (auto d = finished()) {
                result = *d;
                break;
            }
            progress();
            if (cancelled(job)) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        }
        curl_multi_remove_handle(multi, easy);
        progress();
        return result;
    }

    void request(const std::string& path, bool nobody, bool upload, long method, bool namesOnly, const Mode& md) {
        const std::string url = "ftp://" + host + "/" + path;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOBODY, nobody ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_UPLOAD, upload ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, md.binary ? 0L : 1L);
        curl_easy_setopt(easy, CURLOPT_FTPPORT, md.passive ? nullptr : "-");
        curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 1L);
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, method);
        curl_easy_setopt(easy, CURLOPT_QUOTE, nullptr);
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
        if (!upload) curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
        replies.clear();
        body.clear();
    }

    // Commands alone, no transfer; a command starting with "*" may fail.
    CURLcode commands(const Job& job, const std::vector<std::string>& list, const Mode& md) {
        curl_slist* quote = nullptr;
        for (const auto& c : list) quote = curl_slist_append(quote, c.c_str());
        request("", true, false, CURLFTPMETHOD_NOCWD, false, md);
        curl_easy_setopt(easy, CURLOPT_QUOTE, quote);
        CURLcode rc = runToEnd(job);
        curl_easy_setopt(easy, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(quote);
        return rc;
    }

    // A listing of the server folder by `command` ("LIST -a", "NLST", "LIST name"); empty when
    // the server refused it.
    std::optional<std::string> listing(const Job& job, const std::string& command, const Mode& md) {
        if (cancelled(job)) return std::nullopt;
        request(folderUrl, false, false, CURLFTPMETHOD_SINGLECWD, false, md);
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, command.c_str());
        if (runToEnd(job) != CURLE_OK) return std::nullopt;
        return body;
    }

    int doConnect(const Job& job, const std::string& h, const std::string& user, const std::string& password,
                  const std::vector<std::string>& routeEntries) {
        reset();
        if (cancelled(job)) return TimedOut;
        multi = curl_multi_init();
        easy = curl_easy_init();
        if (!multi || !easy) {
            reset();
            return EngineFailure;
        }
        host = h;
        protocol.connected(user + "@" + h);
        for (const auto& r : routeEntries) routes = curl_slist_append(routes, r.c_str());
        CURL* e = easy;
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(e, CURLOPT_USERNAME, user.empty() ? "anonymous" : user.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, password.c_str());
        // The caller's clock decides the time-outs; libcurl's own only stand behind them.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(2 * options.connectTimeoutSeconds));
        curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(2 * options.replyTimeoutSeconds));
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, openSocket);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
        curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
        curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, socketOptions);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onReply);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 32L * 1024L);
        if (routes) {
            curl_easy_setopt(e, CURLOPT_CONNECT_TO, routes);
            // A routed host is a loopback server: no proxy from the environment stands between.
            curl_easy_setopt(e, CURLOPT_PROXY, "");
        }
        request("", true, false, CURLFTPMETHOD_SINGLECWD, false, Mode{});
        CURLcode rc = runToEnd(job);
        if (rc != CURLE_OK) {
            reset();
            return cancelled(job) ? TimedOut : connectFailure(rc);
        }
        char* entry = nullptr;
        if (curl_easy_getinfo(e, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && entry[0] == '/')
            entryPath = entry;
        return 0;
    }

    int doServerDir(const Job& job, const std::string& folder, const Mode& md) {
        if (!easy) return NotConnected;
        if (cancelled(job)) return TimedOut;
        const std::string path = folderUrlPath(folder);
        request(path, true, false, CURLFTPMETHOD_SINGLECWD, false, md);
        CURLcode rc = runToEnd(job);
        if (cancelled(job)) return TimedOut;
        if (rc != CURLE_OK) return connectFailure(rc);
        folderUrl = path;
        protocol.folderChanged(folderCommandPrefix(folder, entryPath));
        return 0;
    }

    // Sends the staged file to `target` in the server folder, for the upload protocol.
    ServerCommands::Answer store(const Job& job, const StagedFile& f, const std::string& target, const Mode& md) {
        std::rewind(f.file);
        sent = 0;
        request(folderUrl + percentEncode(target), false, true, CURLFTPMETHOD_NOCWD, false, md);
        feed = Feed{f.file, f.length};
        curl_easy_setopt(easy, CURLOPT_READDATA, this);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(f.length));
        uploading = true;
        CURLcode rc = runToEnd(job);
        uploading = false;
        feed = Feed{};
        return {ended(rc, refusedByServer(rc)), replies};
    }

    static ServerCommands::End ended(CURLcode rc, bool refused) {
        using End = ServerCommands::End;
        if (rc == CURLE_OK) return End::Done;
        if (refused) return End::Refused;
        return rc == CURLE_OPERATION_TIMEDOUT ? End::TimedOut : End::Lost;
    }

    // The upload protocol's requests, made on this connection for one job.
    struct Requests final : ServerCommands {
        State& s;
        const Job& job;
        const Mode& md;
        const StagedFile& f;
        Requests(State& state, const Job& j, const Mode& m, const StagedFile& file) : s(state), job(j), md(m), f(file) {}

        Answer commands(const std::vector<std::string>& list) override {
            const CURLcode rc = s.commands(job, list, md);
            return {ended(rc, rc == CURLE_QUOTE_ERROR), s.replies};
        }
        std::optional<std::string> listing(const std::string& command) override { return s.listing(job, command, md); }
        Answer store(const std::string& target) override { return s.store(job, f, target, md); }
        bool cancelled() const override { return s.cancelled(job); }
    };

    int doPut(const Job& job, const StagedFile& f, const Mode& md) {
        if (!easy) return NotConnected;
        Requests requests(*this, job, md, f);
        const PutEnd end = protocol.put(requests, f);
        if (end.unsent) sent = f.length;
        return end.result;
    }
};

// ---- the calls ---------------------------------------------------------------------------------

CurlEngine::CurlEngine(CurlEngineOptions options) : s_(std::make_unique<State>()) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    s_->options = std::move(options);
    s_->worker = std::thread([s = s_.get()] { s->workerMain(); });
}

CurlEngine::~CurlEngine() = default;

void CurlEngine::route(const CurlEngineOptions::HostRoute& r) {
    auto& routes = s_->options.routes;
    routes.erase(std::remove_if(routes.begin(), routes.end(), [&](const auto& x) { return x.host == r.host; }),
                 routes.end());
    routes.push_back(r);
}

int CurlEngine::fceConnect(int channel, const std::string& host, const std::string& user,
                           const std::string& password) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    s.cancelRunning();
    s.op = State::Op::None;
    s.connected = false;
    s.putEnded = false;
    s.localDir.clear();
    s.mode = Mode{};
    s.protocol.setRefusals(0);
    if (holdsLineBreakOrZero(host) || holdsLineBreakOrZero(user) || holdsLineBreakOrZero(password)) {
        s.post([&s](const State::Job&) { s.reset(); return 0; });
        return ForbiddenCharacter;
    }
    if (!plainHost(host)) {
        s.post([&s](const State::Job&) { s.reset(); return 0; });
        return BadHost;
    }

    const std::string name = host.substr(0, host.find(':'));
    const std::string port = host.find(':') == std::string::npos ? "21" : host.substr(host.find(':') + 1);
    std::vector<std::string> entries;
    for (const auto& r : s.options.routes) {
        std::string rname = r.host.substr(0, r.host.find(':'));
        std::string rport = r.host.find(':') == std::string::npos ? "21" : r.host.substr(r.host.find(':') + 1);
        if (rname == name && rport == port)
            entries.push_back(name + ":" + port + ":" + r.address + ":" + std::to_string(r.port));
    }
    auto serial = s.post([&s, host, user, pw = std::string(password), entries](const State::Job& job) mutable {
        int r = s.doConnect(job, host, user, pw, entries);
        pw.assign(pw.size(), '\0');
        return r;
    });
    s.begin(State::Op::Connect, serial);
    return 1;
}

int CurlEngine::fceSetLocalDir(int channel, const std::string& folder) {
    if (channel != 0) return BadChannel;
    if (holdsLineBreakOrZero(folder)) return ForbiddenCharacter;
    struct stat st{};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return LocalFolderMissing;
    s_->localDir = folder;
    return 0;
}

int CurlEngine::fceSetServerDir(int channel, const std::string& folder) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    if (holdsLineBreakOrZero(folder)) return ForbiddenCharacter;
    if (!s.connected) return NotConnected;
    if (s.op != State::Op::None) return TransferRunning;
    const Mode md = s.mode;
    auto serial = s.post([&s, folder, md](const State::Job& job) { return s.doServerDir(job, folder, md); });
    s.begin(State::Op::ServerDir, serial);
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
        s.protocol.setRefusals(value);
        return 0;
    }
    if (option == OptionWaitForTransfer && value != 0) {
        // The end of a transfer: done only when the file was delivered whole.
        if (s.op == State::Op::Put) return NotConfirmed;
        if (!s.putEnded) return NoTransfer;
        const int r = s.putResult;
        if (endsItemOnly(r) || r >= 0) s.putEnded = false;
        return r;
    }
    return 0;
}

int CurlEngine::fceGetInteger(int channel, int option) {
    if (channel != 0) return BadChannel;
    if (option == OptionPassive) return clamp32(s_->sent.load());
    if (option == OptionServerRefusals) return s_->protocol.refusals();
    return 0;
}

int CurlEngine::fceGetLocalFSize(int channel, const std::string& name) {
    if (channel != 0) return BadChannel;
    if (holdsLineBreakOrZero(name)) return ForbiddenCharacter;
    if (!plainFileName(name)) return BadName;
    struct stat st{};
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
    struct stat st{};
    if (!f || fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) return CannotOpenFile;
    s.sent = 0;
    s.putEnded = false;
    const Mode md = s.mode;
    const std::int64_t length = st.st_size;
    auto serial = s.post([&s, f, length, name, localDir = s.localDir, md](const State::Job& job) {
        return s.doPut(job, StagedFile{f.get(), length, name, localDir}, md);
    });
    s.begin(State::Op::Put, serial);
    return 0;
}

int CurlEngine::fceDriver(int channel) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    if (s.op == State::Op::None) {
        if (s.putEnded) return endsItemOnly(s.putResult) || s.putResult >= 0 ? 0 : s.putResult;
        return NoTransfer;
    }
    {
        std::unique_lock<std::mutex> lock(s.m);
        if (s.done >= s.awaited) {
            const int r = s.doneResult;
            lock.unlock();
            return s.finish(r);
        }
    }
    const std::int64_t now = s.now();
    if (const auto a = s.activity.load(); a != s.activitySeen) {
        s.activitySeen = a;
        s.lastActivityAt = now;
    }
    const bool late = s.op == State::Op::Connect
                          ? now - s.opStart > s.options.connectTimeoutSeconds * 1000LL
                          : now - s.lastActivityAt > s.options.replyTimeoutSeconds * 1000LL;
    if (late) {
        s.cancelRunning();
        return s.finish(TimedOut);
    }
    return 1;
}

int CurlEngine::fceClose(int channel) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    s.cancelRunning();
    s.op = State::Op::None;
    s.connected = false;
    s.putEnded = false;
    s.post([&s](const State::Job&) {
        s.reset();
        return 0;
    });
    return 0;
}

int CurlEngine::fceErrorText(int channel, int code, char* buffer, int size) {
    if (channel != 0 || !buffer || size <= 0) return 0;
    std::string text = errorText(code);
    if (text.empty()) return 0;
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

std::uint64_t CurlEngine::runningOperation() const { return s_->op == State::Op::None ? 0 : s_->awaited; }

bool CurlEngine::waitForOperation(std::chrono::milliseconds limit) {
    State& s = *s_;
    if (s.op == State::Op::None) return true;
    std::unique_lock<std::mutex> lock(s.m);
    return s.jobDone.wait_for(lock, limit, [&] { return s.done >= s.awaited; });
}

bool CurlEngine::waitForIdle(std::chrono::milliseconds limit) {
    State& s = *s_;
    std::unique_lock<std::mutex> lock(s.m);
    return s.jobDone.wait_for(lock, limit, [&] { return s.done >= s.posted; });
}

std::string CurlEngine::errorText(int code) { return codeText(code); }

std::string CurlEngine::uploadTempName(const std::string& name) { return UploadProtocol::tempName(name); }

std::string CurlEngine::shortTempName(const std::string& name) { return UploadProtocol::shortTempName(name); }

}  // namespace vb::ftp
