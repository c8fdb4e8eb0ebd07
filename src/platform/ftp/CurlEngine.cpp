#include "platform/ftp/CurlEngine.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace vb::ftp {

namespace {

// The engine's error codes and their texts. No text ever carries a host, user, password or URL.
enum Code : int {
    BadChannel = -1,
    ForbiddenCharacter = -2,
    BadHost = -3,
    CannotConnect = -4,
    LoginRefused = -5,
    TimedOut = -6,
    ServerFolderMissing = -7,
    LocalFolderMissing = -8,
    CannotOpenFile = -9,
    FileRefused = -10,
    ConnectionLost = -11,
    NotConfirmed = -12,
    TransferRunning = -13,
    NotConnected = -14,
    EngineFailure = -15,
    BadName = -16,
};

struct CodeText {
    int code;
    const char* text;
};

constexpr CodeText kTexts[] = {
    {BadChannel, "Invalid channel."},
    {ForbiddenCharacter, "An argument holds a line break or a zero character."},
    {BadHost, "Invalid server address."},
    {CannotConnect, "Cannot connect to the server."},
    {LoginRefused, "The server refused the login."},
    {TimedOut, "The server did not answer in time."},
    {ServerFolderMissing, "The server folder cannot be opened."},
    {LocalFolderMissing, "The local folder cannot be opened."},
    {CannotOpenFile, CannotOpenFileText},
    {FileRefused, "The server refused the file."},
    {ConnectionLost, "The connection to the server was lost."},
    {NotConfirmed, "The server did not confirm the file."},
    {TransferRunning, "A transfer is running."},
    {NotConnected, "Not connected."},
    {EngineFailure, "The FTP engine failed."},
    {BadName, "Invalid file name."},
};

bool holdsLineBreakOrZero(const std::string& s) {
    return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// A plain host name or IPv4 address, with an optional port 1 to 65535.
bool plainHost(const std::string& host) {
    auto colon = host.find(':');
    std::string name = host.substr(0, colon);
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    if (colon == std::string::npos) return true;
    std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    int n = std::stoi(port);
    return n >= 1 && n <= 65535;
}

std::string percentEncode(const std::string& segment) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : segment) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// "in/typing", "/in", "in\typing" -> the URL path of the folder, ending in "/" ("" for the
// login folder). A leading "/" is the server's root: "%2F" in a URL path.
std::string folderUrlPath(const std::string& folder) {
    std::string out;
    std::string segment;
    auto flush = [&] {
        if (!segment.empty()) out += percentEncode(segment) + "/";
        segment.clear();
    };
    for (char c : folder) {
        if (c == '/' || c == '\\') flush();
        else segment += c;
    }
    flush();
    if (!folder.empty() && (folder.front() == '/' || folder.front() == '\\')) out = "%2F" + (out.empty() ? "/" : out);
    return out;
}

// A file name for the local and server folders: one name, not a path.
bool plainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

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

size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

int clamp32(curl_off_t v) { return static_cast<int>(std::min<curl_off_t>(std::max<curl_off_t>(v, 0), INT_MAX)); }

}  // namespace

enum class Transfer { None, Running, Confirmed, Refused, Lost };

struct CurlEngine::State {
    CurlEngineOptions options;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* routes = nullptr;
    bool connected = false;
    std::string host;         // as given, with its port
    std::string folderPath;   // URL path of the server folder
    std::string localDir;
    bool passive = false;
    bool binary = true;
    bool waitForTransfer = true;
    Transfer transfer = Transfer::None;
    int lostCode = 0;
    FILE* file = nullptr;
    curl_off_t sent = 0;

    ~State() { reset(); }

    void closeFile() {
        if (file) std::fclose(file);
        file = nullptr;
    }

    void reset() {
        if (multi && easy && transfer == Transfer::Running) curl_multi_remove_handle(multi, easy);
        closeFile();
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
        if (multi) curl_multi_cleanup(multi);  // closes the cached connection with QUIT
        multi = nullptr;
        if (routes) curl_slist_free_all(routes);
        routes = nullptr;
        connected = false;
        transfer = Transfer::None;
        sent = 0;
    }

    std::string url(const std::string& path) const { return "ftp://" + host + "/" + path; }

    // Runs the easy handle's request to its end, waiting on its sockets; bounded in real time.
    CURLcode runToEnd() {
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
        const auto limit = std::chrono::steady_clock::now() +
                           std::chrono::seconds(options.connectTimeoutSeconds + options.replyTimeoutSeconds + 5);
        CURLcode result = CURLE_OPERATION_TIMEDOUT;
        for (;;) {
            int running = 0;
            curl_multi_perform(multi, &running);
            if (auto done = finished()) {
                result = *done;
                break;
            }
            if (std::chrono::steady_clock::now() > limit) break;
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
        curl_multi_remove_handle(multi, easy);
        return result;
    }

    std::optional<CURLcode> finished() {
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE && m->easy_handle == easy) return m->data.result;
        return std::nullopt;
    }

    void prepareRequest(const std::string& path, bool upload) {
        curl_easy_setopt(easy, CURLOPT_URL, url(path).c_str());
        curl_easy_setopt(easy, CURLOPT_NOBODY, upload ? 0L : 1L);
        curl_easy_setopt(easy, CURLOPT_UPLOAD, upload ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, binary ? 0L : 1L);
        curl_easy_setopt(easy, CURLOPT_FTPPORT, passive ? nullptr : "-");
        curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 1L);
        // The folder check changes into the folder in one command; an upload names the file
        // by its path from the login folder, so it sends no folder changes of its own.
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD,
                         static_cast<long>(upload ? CURLFTPMETHOD_NOCWD : CURLFTPMETHOD_SINGLECWD));
    }

    void updateSent() {
        curl_off_t n = 0;
        if (curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &n) == CURLE_OK) sent = n;
    }

    int endTransfer(CURLcode rc) {
        curl_multi_remove_handle(multi, easy);
        updateSent();
        closeFile();
        if (rc == CURLE_OK) {
            transfer = Transfer::Confirmed;
        } else if (refusedByServer(rc)) {
            transfer = Transfer::Refused;
        } else {
            transfer = Transfer::Lost;
            lostCode = rc == CURLE_OPERATION_TIMEDOUT ? TimedOut : ConnectionLost;
            return lostCode;
        }
        return 0;
    }
};

CurlEngine::CurlEngine(CurlEngineOptions options) : s_(std::make_unique<State>()) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    s_->options = std::move(options);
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
    s.reset();
    if (holdsLineBreakOrZero(host) || holdsLineBreakOrZero(user) || holdsLineBreakOrZero(password))
        return ForbiddenCharacter;
    if (!plainHost(host)) return BadHost;

    s.multi = curl_multi_init();
    s.easy = curl_easy_init();
    if (!s.multi || !s.easy) {
        s.reset();
        return EngineFailure;
    }
    s.host = host;
    s.folderPath.clear();
    s.localDir.clear();
    s.passive = false;
    s.binary = true;
    s.waitForTransfer = true;

    const std::string name = host.substr(0, host.find(':'));
    const std::string port = host.find(':') == std::string::npos ? "21" : host.substr(host.find(':') + 1);
    for (const auto& r : s.options.routes) {
        std::string rname = r.host.substr(0, r.host.find(':'));
        std::string rport = r.host.find(':') == std::string::npos ? "21" : r.host.substr(r.host.find(':') + 1);
        if (rname == name && rport == port) {
            std::string entry = name + ":" + port + ":" + r.address + ":" + std::to_string(r.port);
            s.routes = curl_slist_append(s.routes, entry.c_str());
        }
    }

    CURL* e = s.easy;
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(e, CURLOPT_USERNAME, user.empty() ? "anonymous" : user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s.options.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(s.options.replyTimeoutSeconds));
    // A transfer that moves nothing for the reply time-out has stalled.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(s.options.replyTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
    if (s.routes) {
        curl_easy_setopt(e, CURLOPT_CONNECT_TO, s.routes);
        // A routed host is a loopback server: no proxy from the environment stands between.
        curl_easy_setopt(e, CURLOPT_PROXY, "");
    }

    s.prepareRequest("", false);
    CURLcode rc = s.runToEnd();
    if (rc != CURLE_OK) {
        s.reset();
        return connectFailure(rc);
    }
    s.connected = true;
    return 0;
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
    if (s.transfer == Transfer::Running) return TransferRunning;
    std::string path = folderUrlPath(folder);
    s.prepareRequest(path, false);
    CURLcode rc = s.runToEnd();
    if (rc != CURLE_OK) return connectFailure(rc);
    s.folderPath = path;
    return 0;
}

int CurlEngine::fceSetMode(int channel, int mode) {
    if (channel != 0) return BadChannel;
    s_->binary = mode == 'B';
    return 0;
}

int CurlEngine::fceSetInteger(int channel, int option, int value) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    if (option == OptionPassive) {
        s.passive = value != 0;
        return 0;
    }
    if (option == OptionWaitForTransfer) {
        s.waitForTransfer = value != 0;
        if (!s.waitForTransfer) return 0;
        // The end of a transfer: done only when the server confirmed the file.
        switch (s.transfer) {
        case Transfer::None: return 0;
        case Transfer::Confirmed: s.transfer = Transfer::None; return 0;
        case Transfer::Refused: s.transfer = Transfer::None; return FileRefused;
        case Transfer::Lost: return s.lostCode;
        case Transfer::Running: return NotConfirmed;
        }
    }
    return 0;
}

int CurlEngine::fceGetInteger(int channel, int option) {
    if (channel != 0) return BadChannel;
    if (option == OptionPassive) return clamp32(s_->sent);
    if (option == OptionWaitForTransfer) return s_->waitForTransfer ? 1 : 0;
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
    if (s.transfer == Transfer::Running) return TransferRunning;
    if (s.localDir.empty()) return CannotOpenFile;
    FILE* f = std::fopen((s.localDir + "/" + name).c_str(), "rb");
    struct stat st{};
    if (!f || fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (f) std::fclose(f);
        return CannotOpenFile;
    }
    s.file = f;
    s.sent = 0;
    s.prepareRequest(s.folderPath + percentEncode(name), true);
    curl_easy_setopt(s.easy, CURLOPT_READDATA, f);
    curl_easy_setopt(s.easy, CURLOPT_READFUNCTION, nullptr);
    curl_easy_setopt(s.easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
    if (s.waitForTransfer) {
        s.transfer = Transfer::Running;
        CURLcode rc = s.runToEnd();
        s.transfer = Transfer::Running;  // endTransfer removes the handle once more; harmless
        int r = s.endTransfer(rc);
        if (r < 0) return r;
        if (s.transfer == Transfer::Refused) {
            s.transfer = Transfer::None;
            return FileRefused;
        }
        s.transfer = Transfer::None;
        return 0;
    }
    if (curl_multi_add_handle(s.multi, s.easy) != CURLM_OK) {
        s.closeFile();
        return EngineFailure;
    }
    s.transfer = Transfer::Running;
    return 0;
}

int CurlEngine::fceDriver(int channel) {
    if (channel != 0) return BadChannel;
    State& s = *s_;
    if (s.transfer == Transfer::Lost) return s.lostCode;
    if (s.transfer != Transfer::Running) return 0;
    if (s.options.driverWaitMs > 0) curl_multi_poll(s.multi, nullptr, 0, s.options.driverWaitMs, nullptr);
    int running = 0;
    curl_multi_perform(s.multi, &running);
    s.updateSent();
    if (auto done = s.finished()) return s.endTransfer(*done);
    return 1;
}

int CurlEngine::fceClose(int channel) {
    if (channel != 0) return BadChannel;
    s_->reset();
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

std::string CurlEngine::errorText(int code) {
    for (const auto& t : kTexts)
        if (t.code == code) return t.text;
    return {};
}

}  // namespace vb::ftp
