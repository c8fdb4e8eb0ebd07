#pragma once
// The thread that works one FTP connection with libcurl's multi interface, for CurlEngine.
//
// The engine's calls post jobs (a log-in, a change of server folder, an upload, a
// disconnect); the thread runs them in order, one at a time, on the connection's one easy
// handle, so the login stays in the multi handle's connection cache and every later job reuses
// it. Nothing here waits on the caller's clock: the engine reads where a job stands (has it
// ended, has the connection shown a sign of life) and cancels one that has waited too long.
// A cancelled job still runs to let go of what it holds, but its requests end at once: its
// sockets are shut and each step sees the cancel.
//
// A sign of life is a reply line, data received, or movement on the server's side as the
// kernel sees it (bytes acknowledged, a window opening as the server reads), never bytes that
// only wait in our own buffers. An upload's last byte is held back until the server has nearly
// all before it, so that its answer, owed once it has the last byte, comes within the minute
// libcurl waits for it even on a thin line.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ftp/FtpText.h"
#include "platform/ftp/UploadProtocol.h"

namespace vb::ftp {

// How a request's data connection goes: passive or active, binary or text.
struct TransferMode {
    bool passive = false;
    bool binary = true;
};

class CurlWorker {
public:
    // libcurl's own time-outs stand behind the caller's, at twice these.
    CurlWorker(int connectTimeoutSeconds, int replyTimeoutSeconds);
    // Cuts off whatever still runs (the program is going away) and ends the thread.
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    // Each posts a job and returns its serial, counted from 1. A job's result is 0 or an error
    // code (FtpText.h).
    //
    // A new connection to `host` as `user`; `routes` are libcurl connect-to entries
    // ("name:port:address:port"). The password is wiped from the job once used.
    std::uint64_t connect(const std::string& host, const std::string& user, const std::string& password,
                          const std::vector<std::string>& routes);
    // Changes into `folder` on the server, which must exist.
    std::uint64_t changeFolder(const std::string& folder, TransferMode mode);
    // Delivers the open `file` by the upload protocol; the job holds the file until it ends.
    // The count of bytes sent starts again from 0.
    std::uint64_t put(const std::shared_ptr<FILE>& file, std::int64_t length, const std::string& name,
                      const std::string& localFolder, TransferMode mode);
    // Lets go of the connection (its QUIT goes out) and of what the protocol knew of it.
    std::uint64_t disconnect();

    // Ends what runs or waits to run: its sockets are shut and its steps see the cancel.
    // `always`: the connection's sockets are shut even when no job runs.
    void cancel(bool always = false);

    // What the job `serial` returned, once it has ended; for the newest job posted.
    std::optional<int> ended(std::uint64_t serial);
    // Waits in real time, at most `limit`, until the job `serial` has ended; true when it has.
    bool waitFor(std::uint64_t serial, std::chrono::milliseconds limit);
    // Waits likewise until every job posted has ended.
    bool waitForAll(std::chrono::milliseconds limit);

    // Counts every sign of life of the connection; it only ever rises.
    std::uint64_t activity() const { return activity_.load(); }
    // Bytes of the running or last upload handed to the connection.
    std::int64_t sent() const { return sent_.load(); }
    // What the status says of the last upload beyond its code (UploadProtocol::remark).
    std::string remark();

    // What the server refuses (Refuses* of FtpEngine.h): told at a log-in, learnt since.
    int refusals() const { return protocol_.refusals(); }
    void setRefusals(int refusals) { protocol_.setRefusals(refusals); }

private:
    struct Job {
        std::uint64_t serial = 0;
        std::uint64_t epoch = 0;
        std::function<int(const Job&)> run;
    };
    // What the kernel shows of one socket's peer: how far it has opened its window.
    struct Peer {
        std::uint32_t widestWindow = 0;
        std::uint64_t firstEdge = 0;  // acknowledged + window, when first seen
        std::int64_t firstAt = -1;    // steady clock, ms
    };
    // Where the connection's data stands with the server's side, as the kernel saw it.
    struct Wire {
        std::uint64_t acknowledged = 0;  // bytes the server's side has acknowledged
        std::uint64_t edge = 0;          // how far it has let us send: acknowledged + window
        std::int64_t backlog = 0;        // bytes it has still to take in: ours not acknowledged,
                                         // and those acknowledged but not yet read by the server
        double rate = 0;                 // bytes a second the server has read
    };
    // The upload that the read callback feeds.
    struct Feed {
        FILE* file = nullptr;
        std::int64_t length = 0;
        std::int64_t given = 0;
        bool held = false;      // the callback is paused on the last byte
        bool released = false;  // the last byte may go
    };
    struct Requests;

    std::uint64_t post(std::function<int(const Job&)> run);
    void run();
    bool cancelled(const Job& job) const { return epoch_.load() != job.epoch; }
    void reset();

    static curl_socket_t openSocket(void* p, curlsocktype, curl_sockaddr* a);
    static int closeSocket(void* p, curl_socket_t fd);
    static int socketOptions(void*, curl_socket_t fd, curlsocktype);
    static size_t onReply(char* b, size_t size, size_t n, void* p);
    static size_t onBody(char* b, size_t size, size_t n, void* p);
    static size_t onRead(char* b, size_t size, size_t n, void* p);
    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* p);

    Wire wire();
    std::optional<CURLcode> finished();
    CURLcode runToEnd(const Job& job);
    void request(const std::string& path, bool nobody, bool upload, long method, const TransferMode& mode);
    CURLcode commands(const Job& job, const std::vector<std::string>& list, const TransferMode& mode);
    std::optional<std::string> listing(const Job& job, const std::string& command, const TransferMode& mode);
    ServerCommands::Answer store(const Job& job, const StagedFile& f, const std::string& target,
                                 const TransferMode& mode);

    int doConnect(const Job& job, const std::string& host, const std::string& user, const std::string& password,
                  const std::vector<std::string>& routes);
    int doChangeFolder(const Job& job, const std::string& folder, const TransferMode& mode);
    int doPut(const Job& job, const StagedFile& f, const TransferMode& mode);

    const int connectTimeoutSeconds_;
    const int replyTimeoutSeconds_;

    // Shared between the callers and the thread.
    std::mutex m_;
    std::condition_variable jobReady_, jobDone_;
    std::deque<Job> jobs_;
    bool quit_ = false;
    bool busy_ = false;
    std::uint64_t posted_ = 0, done_ = 0;
    int doneResult_ = 0;
    std::string remark_;
    bool listingLost_ = false;             // the last listing failed with the connection, not by the server's answer
    std::atomic<std::uint64_t> epoch_{0};  // a job posted under an older one is cancelled
    std::atomic<std::uint64_t> activity_{0};
    std::atomic<std::int64_t> sent_{0};
    std::mutex socketsM_;
    std::map<int, Peer> sockets_;  // the connection's sockets, as long as libcurl holds them open
    // The protocol's memory of the connection; its refusals are set and read by the callers too.
    UploadProtocol protocol_;

    // The thread only.
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    curl_slist* routes_ = nullptr;
    std::string host_;
    std::string folderUrl_;  // URL path of the server folder
    std::string entryPath_;  // the login folder, "/" or "/home/x"; empty when the server kept it
    std::vector<std::string> replies_;
    std::optional<CommandReplies> sorting_;  // while a request of commands runs: their own replies
    std::string body_;
    bool uploading_ = false;
    Feed feed_;

    std::thread thread_;  // started in the constructor's body, once every member is made
};

}  // namespace vb::ftp
