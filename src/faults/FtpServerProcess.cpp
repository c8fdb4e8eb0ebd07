/*
 * Runs a Python FTP server as a child process and steers it through small files in a state folder.
 * The constructor prepares the folders, starts the script and returns only when the script has
 * announced its port, so a constructed object has a server to connect to. Later calls change the
 * server's behaviour by writing control files, and the commands it received are read back from its
 * log. The object owns the child and the pipe to its standard input until stop releases both.
 */
#include "faults/FtpServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace vb::faults {

namespace {

// Debian's own interpreter, where pyftpdlib is installed, before whatever "python3" the PATH finds.
std::string interpreter() {
    if (::access("/usr/bin/python3", X_OK) == 0) return "/usr/bin/python3";
    return "python3";
}

// Text after the last line break is dropped: "A\nB\nC" gives A and B. This keeps a command that is
// still being written out of the result.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return lines;
}

}  // namespace

std::filesystem::path FtpServerProcess::script() {
    // An environment variable that is set but empty counts as not set.
    if (const char* env = std::getenv("VOXBRIDGE_FTP_SERVER"); env && *env) return env;
    return std::filesystem::path(VOXBRIDGE_SOURCE_DIR) / "tools" / "ftp-server.py";
}

FtpServerProcess::FtpServerProcess(FtpServerSettings settings) : settings_(std::move(settings)) {
    std::filesystem::create_directories(settings_.root);
    std::filesystem::create_directories(settings_.state);
    const auto log = settings_.state / "commands.log";
    // Emptied before the start, so commands from an earlier run in the same state folder are not
    // taken for new ones.
    std::ofstream(log, std::ios::trunc).close();

    int in[2], out[2];
    // Close-on-exec keeps the unused pipe ends out of the server. If it held the write end of its
    // own input, closing ours would not bring it to end of input.
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    if (pipe2(out, O_CLOEXEC) != 0) {
        // The destructor does not run when a constructor throws, so what has been opened so far
        // must be closed by hand.
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("cannot make a pipe");
    }
    std::vector<std::string> args = {interpreter(), script().string(),  "--user",  settings_.user,
                                     "--password",  settings_.password, "--root",  settings_.root.string(),
                                     "--log",       log.string(),       "--state", settings_.state.string()};
    if (settings_.readOnly) args.push_back("--readonly");
    if (settings_.noSize) args.push_back("--nosize");
    if (settings_.noRename) args.push_back("--norename");
    if (settings_.noClobber) args.push_back("--noclobber");
    if (settings_.hideDot) args.push_back("--hidedot");
    if (settings_.noDotWrite) args.push_back("--nodotwrite");
    if (settings_.uploadOnly) args.push_back("--uploadonly");
    if (settings_.hideDotAll) args.push_back("--hidedotall");
    if (settings_.storRefused) args.push_back("--storrefused");
    if (settings_.autoRename) args.push_back("--autorename");
    if (settings_.noReplace) args.push_back("--noreplace");
    if (settings_.noDelete) args.push_back("--nodelete");
    args.insert(args.end(), {"--listing", settings_.listing});
    if (settings_.nameLimit > 0) args.insert(args.end(), {"--namelimit", std::to_string(settings_.nameLimit)});
    // These pointers lead into the strings of args, which must not change from here on. Building
    // the array before the fork also spares the child from allocating memory.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        // Has the kernel end the server when its parent dies, even if the parent was killed and
        // never reached stop.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(in[0], 0);
        dup2(out[1], 1);
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);
        execvp(argv[0], argv.data());
        // Reached only if the interpreter cannot be run. _exit skips the exit handlers and
        // buffered output copied from the parent, which are not the child's to run or flush.
        _exit(127);
    }
    // The parent must give up its copy of the output's write end, or a server that dies early
    // would never show as end of file in the loop below.
    close(in[0]);
    close(out[1]);
    stdinFd_ = in[1];
    if (pid_ < 0) {
        close(out[0]);
        close(stdinFd_);
        stdinFd_ = -1;
        throw std::runtime_error("cannot start the FTP server");
    }

    // The script prints "PORT n" once it listens; a loaded machine may take some seconds.
    std::string line;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limit) {
        pollfd p{out[0], POLLIN, 0};
        // A timeout or an interrupted wait just tries again, so the overall limit is checked about
        // five times a second.
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[128];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // "PORT 2121" gives 2121, read from the sixth character on. A port that is not a number
    // becomes 0 and is treated as a failed start.
    if (line.rfind("PORT ", 0) == 0) port_ = std::atoi(line.c_str() + 5);
    if (port_ <= 0) {
        // Ends and reaps the child here, since no destructor will follow the exception.
        stop();
        throw std::runtime_error("the FTP server did not start (is python3-pyftpdlib installed?)");
    }
}

FtpServerProcess::~FtpServerProcess() { stop(); }

// The fields are reset as they are released, so a second call does nothing. Waiting for the child
// keeps it from staying behind as a zombie, and blocks until it has ended.
void FtpServerProcess::stop() {
    if (stdinFd_ >= 0) close(stdinFd_);
    stdinFd_ = -1;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

// The server reads its control files when it needs them; each is written whole, then renamed.
void FtpServerProcess::writeControl(const char* name, const std::string& value) {
    const auto tmp = settings_.state / (std::string(name) + ".tmp");
    // The stream is a temporary that closes at the end of this statement, so the text has left its
    // buffer before the rename.
    std::ofstream(tmp, std::ios::trunc) << value << "\n";
    std::filesystem::rename(tmp, settings_.state / name);
}

void FtpServerProcess::dropNextUploadAfter(std::uint64_t bytes) { writeControl("drop", std::to_string(bytes)); }

void FtpServerProcess::shortenNextUploadTo(std::uint64_t bytes) { writeControl("short", std::to_string(bytes)); }

void FtpServerProcess::dropReplyTo(const std::string& command) { writeControl("dropreply", command); }

void FtpServerProcess::dropBefore(const std::string& command) { writeControl("dropbefore", command); }

// Both wait (real time, bounded) until the server has seen the change.
void FtpServerProcess::freeze() {
    // Two files form the handshake: "frozen" is the request made here, and "frozen.now" is the
    // sign awaited from the server.
    writeControl("frozen", "1");
    waitFor([&] { return std::filesystem::exists(settings_.state / "frozen.now"); });
}

void FtpServerProcess::thaw() {
    std::error_code ec;
    // The error code overload lets thaw be called when nothing is frozen.
    std::filesystem::remove(settings_.state / "frozen", ec);
    waitFor([&] { return !std::filesystem::exists(settings_.state / "frozen.now"); });
}

bool FtpServerProcess::answers() const {
    std::error_code ec;
    // Looks at the request and not at the server's sign, so the answer changes as soon as freeze
    // or thaw has touched the file.
    return running() && !std::filesystem::exists(settings_.state / "frozen", ec);
}

// Gives up without an error after ten seconds or once the server has stopped, so returning does
// not prove that the change was seen.
void FtpServerProcess::waitFor(const std::function<bool()>& seen) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running() && !seen() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void FtpServerProcess::slowUploadsTo(std::uint64_t bytesPerSecond) {
    writeControl("slow", std::to_string(bytesPerSecond));
}

// Reads on from where the last call ended and keeps an unfinished line for the next one. If the
// log has grown by "USER a\nPA", the call returns "USER a" and holds "PA"; when "SS b\n" follows,
// the next call returns "PASS b".
std::vector<std::string> FtpServerProcess::newCommands() {
    std::ifstream in(settings_.state / "commands.log", std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(logRead_));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    logRead_ += text.size();
    partial_ += text;
    auto cut = partial_.rfind('\n');
    if (cut == std::string::npos) return {};
    auto lines = splitLines(partial_.substr(0, cut + 1));
    partial_.erase(0, cut + 1);
    return lines;
}

// Reads from the start and leaves the position of newCommands alone, so the two can be mixed
// freely.
std::vector<std::string> FtpServerProcess::allCommands() const {
    std::ifstream in(settings_.state / "commands.log", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return splitLines(text);
}

}  // namespace vb::faults
