#include "platform/ftp/CurlWorker.h"
#include "platform/ftp/FtpText.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>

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
        case CURLE_QUOTE_ERROR: return true;
        default: return false;
    }
}

// How a request ended, for the upload protocol; `refused`: the server said no to it.
ServerCommands::End howItEnded(CURLcode rc, bool refused) {
    using End = ServerCommands::End;
    if (rc == CURLE_OK) return End::Done;
    if (refused) return End::Refused;
    return rc == CURLE_OPERATION_TIMEDOUT ? End::TimedOut : End::Lost;
}

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What a server may still have to take in when an upload's last byte goes: what it reads in a
// few seconds, so its answer comes well within libcurl's minute.
constexpr double kTailSeconds = 3;
constexpr std::int64_t kTailBytes = 4096;
// A server whose window stands still this long is not reading at all (or has read all it will
// show): the last byte goes, and the caller's time-outs judge what follows.
constexpr std::int64_t kStillMs = 30000;

}  // namespace

// ---- the callers' side -----------------------------------------------------------------------

CurlWorker::CurlWorker(int connectTimeoutSeconds, int replyTimeoutSeconds)
    : connectTimeoutSeconds_(connectTimeoutSeconds), replyTimeoutSeconds_(replyTimeoutSeconds) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    thread_ = std::thread([this] { run(); });
}

CurlWorker::~CurlWorker() {
    cancel(true);
    {
        std::lock_guard<std::mutex> lock(m_);
        quit_ = true;
        jobs_.clear();
    }
    jobReady_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::uint64_t CurlWorker::post(std::function<int(const Job&)> run) {
    std::uint64_t serial;
    {
        std::lock_guard<std::mutex> lock(m_);
        serial = ++posted_;
        jobs_.push_back(Job{serial, epoch_.load(), std::move(run)});
    }
    jobReady_.notify_one();
    return serial;
}

std::uint64_t CurlWorker::connect(const std::string& host, const std::string& user, const std::string& password,
                                  const std::vector<std::string>& routes) {
    return post([this, host, user, pw = password, routes](const Job& job) mutable {
        const int r = doConnect(job, host, user, pw, routes);
        pw.assign(pw.size(), '\0');
        return r;
    });
}

std::uint64_t CurlWorker::changeFolder(const std::string& folder, TransferMode mode) {
    return post([this, folder, mode](const Job& job) { return doChangeFolder(job, folder, mode); });
}

std::uint64_t CurlWorker::put(const std::shared_ptr<FILE>& file, std::int64_t length, const std::string& name,
                              const std::string& localFolder, TransferMode mode) {
    sent_ = 0;
    return post([this, file, length, name, localFolder, mode](const Job& job) {
        return doPut(job, StagedFile{file.get(), length, name, localFolder}, mode);
    });
}

std::uint64_t CurlWorker::disconnect() {
    return post([this](const Job&) {
        reset();
        return 0;
    });
}

void CurlWorker::cancel(bool always) {
    bool running;
    {
        std::lock_guard<std::mutex> lock(m_);
        running = busy_ || !jobs_.empty();
    }
    if (!running && !always) return;
    ++epoch_;
    std::lock_guard<std::mutex> lock(socketsM_);
    for (const auto& [fd, peer] : sockets_) ::shutdown(fd, SHUT_RDWR);
}

std::optional<int> CurlWorker::ended(std::uint64_t serial) {
    std::lock_guard<std::mutex> lock(m_);
    if (done_ < serial) return std::nullopt;
    return doneResult_;
}

std::string CurlWorker::remark() {
    std::lock_guard<std::mutex> lock(m_);
    return remark_;
}

bool CurlWorker::waitFor(std::uint64_t serial, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_);
    return jobDone_.wait_for(lock, limit, [&] { return done_ >= serial; });
}

bool CurlWorker::waitForAll(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_);
    return jobDone_.wait_for(lock, limit, [&] { return done_ >= posted_; });
}

// ---- the thread --------------------------------------------------------------------------------

void CurlWorker::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_);
            jobReady_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
            if (quit_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        // A cancelled job still runs, to let go of what it holds; its steps see the cancel.
        const int result = job.run(job);
        {
            std::lock_guard<std::mutex> lock(m_);
            busy_ = false;
            done_ = job.serial;
            doneResult_ = result;
        }
        jobDone_.notify_all();
    }
    reset();
}

void CurlWorker::reset() {
    if (easy_) curl_easy_cleanup(easy_);
    easy_ = nullptr;
    if (multi_) curl_multi_cleanup(multi_);  // closes the cached connection with QUIT
    multi_ = nullptr;
    if (routes_) curl_slist_free_all(routes_);
    routes_ = nullptr;
    folderUrl_.clear();
    entryPath_.clear();
    protocol_.reset();
}

// ---- libcurl's callbacks -------------------------------------------------------------------------

curl_socket_t CurlWorker::openSocket(void* p, curlsocktype, curl_sockaddr* a) {
    auto* w = static_cast<CurlWorker*>(p);
    int fd = ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
    if (fd < 0) return CURL_SOCKET_BAD;
    std::lock_guard<std::mutex> lock(w->socketsM_);
    w->sockets_[fd] = Peer{};
    return fd;
}

int CurlWorker::closeSocket(void* p, curl_socket_t fd) {
    auto* w = static_cast<CurlWorker*>(p);
    {
        std::lock_guard<std::mutex> lock(w->socketsM_);
        w->sockets_.erase(fd);
    }
    return ::close(fd);
}

int CurlWorker::socketOptions(void*, curl_socket_t fd, curlsocktype) {
    // Little data waits unsent in our buffers, so the count of bytes sent follows the server's
    // pace.
    int lowWater = 32 * 1024;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &lowWater, sizeof lowWater);
    return CURL_SOCKOPT_OK;
}

size_t CurlWorker::onReply(char* b, size_t size, size_t n, void* p) {
    auto* w = static_cast<CurlWorker*>(p);
    std::string line(b, size * n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (w->sorting_) w->sorting_->received(line);
    else w->replies_.push_back(line);
    ++w->activity_;
    return size * n;
}

// Told, while a request of commands runs, every command line libcurl sends (never kept: one of
// them may be the login's PASS).
int CurlWorker::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* p) {
    auto* w = static_cast<CurlWorker*>(p);
    if (type == CURLINFO_HEADER_OUT && w->sorting_) w->sorting_->sent(std::string_view(data, size));
    return 0;
}

size_t CurlWorker::onBody(char* b, size_t size, size_t n, void* p) {
    auto* w = static_cast<CurlWorker*>(p);
    if (w->body_.size() < (8u << 20)) w->body_.append(b, size * n);
    ++w->activity_;
    return size * n;
}

// The last byte is held back until the server's side has nearly all before it: once it has
// the last byte the server owes its answer, and libcurl waits a minute for that, however much
// a slow server still has to read.
size_t CurlWorker::onRead(char* b, size_t size, size_t n, void* p) {
    Feed& f = static_cast<CurlWorker*>(p)->feed_;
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

// ---- requests on the connection ----------------------------------------------------------------

// A server's window closes as its reads fall behind and opens as they catch up, so the widest
// window it showed, less the one it shows now, is what it holds unread.
CurlWorker::Wire CurlWorker::wire() {
    Wire w;
    const std::int64_t at = steadyMs();
    std::lock_guard<std::mutex> lock(socketsM_);
    for (auto& [fd, peer] : sockets_) {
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

std::optional<CURLcode> CurlWorker::finished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy_) return msg->data.result;
    return std::nullopt;
}

// Runs the easy handle's request to its end on this thread, or until the job is cancelled.
CURLcode CurlWorker::runToEnd(const Job& job) {
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) return CURLE_FAILED_INIT;
    // Movement is what the server's side takes: acknowledged bytes, or a window opening as it
    // reads. Bytes that only wait in our own buffers are none.
    Wire last = wire();
    std::int64_t movedAt = steadyMs();
    auto progress = [&] {
        curl_off_t n = 0;
        if (uploading_ && curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &n) == CURLE_OK) sent_ = n;
        const Wire now = wire();
        if (now.acknowledged != last.acknowledged || now.edge != last.edge) {
            ++activity_;
            movedAt = steadyMs();
        }
        last = now;
        const auto tail = std::max<std::int64_t>(kTailBytes, static_cast<std::int64_t>(now.rate * kTailSeconds));
        if (feed_.held && (now.backlog <= tail || steadyMs() - movedAt > kStillMs)) {
            feed_.held = false;
            feed_.released = true;
            curl_easy_pause(easy_, CURLPAUSE_CONT);
        }
    };
    CURLcode result;
    for (;;) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        if (auto d = finished()) {
            result = *d;
            break;
        }
        progress();
        if (cancelled(job)) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
    }
    curl_multi_remove_handle(multi_, easy_);
    progress();
    return result;
}

void CurlWorker::request(const std::string& path, bool nobody, bool upload, long method, const TransferMode& mode) {
    const std::string url = "ftp://" + host_ + "/" + path;
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_NOBODY, nobody ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_UPLOAD, upload ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_TRANSFERTEXT, mode.binary ? 0L : 1L);
    curl_easy_setopt(easy_, CURLOPT_FTPPORT, mode.passive ? nullptr : "-");
    curl_easy_setopt(easy_, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(easy_, CURLOPT_FTP_FILEMETHOD, method);
    curl_easy_setopt(easy_, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, 0L);
    if (!upload) curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    replies_.clear();
    body_.clear();
}

// Commands alone, no transfer; a command starting with "*" may fail. The replies kept are
// theirs alone: libcurl's own commands around them (a login again, a CWD back to the login
// folder) are told apart as they go out.
CURLcode CurlWorker::commands(const Job& job, const std::vector<std::string>& list, const TransferMode& mode) {
    curl_slist* quote = nullptr;
    std::vector<std::string> sent;
    for (const auto& c : list) {
        quote = curl_slist_append(quote, c.c_str());
        sent.push_back(c.starts_with('*') ? c.substr(1) : c);
    }
    request("", true, false, CURLFTPMETHOD_NOCWD, mode);
    curl_easy_setopt(easy_, CURLOPT_QUOTE, quote);
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, 1L);
    sorting_.emplace(std::move(sent));
    CURLcode rc = runToEnd(job);
    replies_ = sorting_->replies();
    sorting_.reset();
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy_, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote);
    return rc;
}

// A listing of the server folder by `command` ("LIST -a", "NLST", "LIST name"); empty when the
// server refused it.
std::optional<std::string> CurlWorker::listing(const Job& job, const std::string& command, const TransferMode& mode) {
    if (cancelled(job)) return std::nullopt;
    request(folderUrl_, false, false, CURLFTPMETHOD_SINGLECWD, mode);
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, command.c_str());
    const CURLcode rc = runToEnd(job);
    // Refused: the server's own 450 or 5xx came; anything else is the connection failing.
    const int code = lastReplyCode(replies_);
    listingLost_ = rc != CURLE_OK && code != 450 && code < 500;
    if (rc != CURLE_OK) return std::nullopt;
    return body_;
}

// Sends the staged file to `target` in the server folder, for the upload protocol.
ServerCommands::Answer CurlWorker::store(const Job& job, const StagedFile& f, const std::string& target,
                                         const TransferMode& mode) {
    std::rewind(f.file);
    sent_ = 0;
    request(folderUrl_ + percentEncode(target), false, true, CURLFTPMETHOD_NOCWD, mode);
    feed_ = Feed{f.file, f.length};
    curl_easy_setopt(easy_, CURLOPT_READDATA, this);
    curl_easy_setopt(easy_, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(f.length));
    uploading_ = true;
    CURLcode rc = runToEnd(job);
    uploading_ = false;
    feed_ = Feed{};
    return {howItEnded(rc, refusedByServer(rc)), replies_};
}

// The upload protocol's requests, made on this connection for one job.
struct CurlWorker::Requests final : ServerCommands {
    CurlWorker& w;
    const Job& job;
    const TransferMode& mode;
    const StagedFile& f;
    Requests(CurlWorker& worker, const Job& j, const TransferMode& m, const StagedFile& file)
        : w(worker), job(j), mode(m), f(file) {}

    Answer commands(const std::vector<std::string>& list) override {
        const CURLcode rc = w.commands(job, list, mode);
        return {howItEnded(rc, rc == CURLE_QUOTE_ERROR), w.replies_};
    }
    std::optional<std::string> listing(const std::string& command) override { return w.listing(job, command, mode); }
    bool listingLost() const override { return w.listingLost_; }
    Answer store(const std::string& target) override { return w.store(job, f, target, mode); }
    bool cancelled() const override { return w.cancelled(job); }
};

// ---- the jobs ----------------------------------------------------------------------------------

int CurlWorker::doConnect(const Job& job, const std::string& host, const std::string& user, const std::string& password,
                          const std::vector<std::string>& routes) {
    reset();
    if (cancelled(job)) return TimedOut;
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
    if (!multi_ || !easy_) {
        reset();
        return EngineFailure;
    }
    host_ = host;
    protocol_.connected(user + "@" + host);
    for (const auto& r : routes) routes_ = curl_slist_append(routes_, r.c_str());
    CURL* e = easy_;
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(e, CURLOPT_USERNAME, user.empty() ? "anonymous" : user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, password.c_str());
    // The caller's clock decides the time-outs; libcurl's own only stand behind them.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(2 * connectTimeoutSeconds_));
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(2 * replyTimeoutSeconds_));
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, socketOptions);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onReply);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    // Called only while a request of commands runs verbose.
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 32L * 1024L);
    if (routes_) {
        curl_easy_setopt(e, CURLOPT_CONNECT_TO, routes_);
        // A routed host is a loopback server: no proxy from the environment stands between.
        curl_easy_setopt(e, CURLOPT_PROXY, "");
    }
    request("", true, false, CURLFTPMETHOD_SINGLECWD, TransferMode{});
    CURLcode rc = runToEnd(job);
    if (rc != CURLE_OK) {
        reset();
        return cancelled(job) ? TimedOut : connectFailure(rc);
    }
    char* entry = nullptr;
    if (curl_easy_getinfo(e, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && entry[0] == '/')
        entryPath_ = entry;
    return 0;
}

int CurlWorker::doChangeFolder(const Job& job, const std::string& folder, const TransferMode& mode) {
    if (!easy_) return NotConnected;
    if (cancelled(job)) return TimedOut;
    const std::string path = folderUrlPath(folder);
    request(path, true, false, CURLFTPMETHOD_SINGLECWD, mode);
    CURLcode rc = runToEnd(job);
    if (cancelled(job)) return TimedOut;
    if (rc != CURLE_OK) return connectFailure(rc);
    folderUrl_ = path;
    protocol_.folderChanged(folderCommandPrefix(folder, entryPath_));
    return 0;
}

int CurlWorker::doPut(const Job& job, const StagedFile& f, const TransferMode& mode) {
    {
        std::lock_guard<std::mutex> lock(m_);
        remark_.clear();
    }
    if (!easy_) return NotConnected;
    Requests requests(*this, job, mode, f);
    const PutEnd end = protocol_.put(requests, f);
    if (end.unsent) sent_ = f.length;
    std::lock_guard<std::mutex> lock(m_);
    remark_ = protocol_.remark();
    return end.result;
}

}  // namespace vb::ftp
