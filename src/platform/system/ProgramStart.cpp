/*
 * Starts programs with fork and execvp, and learns before returning whether the exec worked. Both
 * ways of starting go through spawn: start cuts the program loose, while startOpener keeps it as a
 * child whose pid the caller later hands to exitStatus. That call reaps the child, so its status
 * can be had once.
 */
#include "platform/system/ProgramStart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vb::sys {

bool isHostProgram(const std::string& path) {
    struct stat st;
    return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

namespace {

// Starts `program` in a session of its own. Detached, it is forked twice so that init adopts
// it; otherwise it stays our child. A close-on-exec pipe tells whether the exec itself worked.
// The pid of our child (the program itself unless detached), or -1 with `error`.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, bool detach, std::string& error) {
    error.clear();
    if (program.empty()) {
        error = "no program named";
        return -1;
    }
    // Built before the fork, so the child need not allocate. argv points into these strings, which
    // must stay unchanged until the exec.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int report[2];
    // A successful exec closes the write end by itself, so the parent reads end of file; a failed
    // one sends its errno first.
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return -1;
    }
    auto run = [&] {
        execvp(argv[0], argv.data());
        int e = errno;
        (void)!write(report[1], &e, sizeof e);
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(127);
    };
    pid_t child = fork();
    if (child < 0) {
        error = std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (child == 0) {
        close(report[0]);
        setsid();
        if (!detach) run();
        pid_t grandchild = fork();
        if (grandchild == 0) run();
        if (grandchild < 0) {
            int e = errno;
            (void)!write(report[1], &e, sizeof e);
        }
        _exit(0);
    }
    // The parent's own copy of the write end must go, or the read below would never see end of
    // file.
    close(report[1]);
    if (detach) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }
    int failure = 0;
    ssize_t n;
    while ((n = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {}
    close(report[0]);
    if (n == static_cast<ssize_t>(sizeof failure)) {
        error = program + ": " + std::strerror(failure);
        // A detached child was already reaped above.
        if (!detach)
            while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
        return -1;
    }
    return child;
}

}  // namespace

bool ProcessStarter::start(const std::string& program, const std::vector<std::string>& arguments) {
    return spawn(program, arguments, true, error_) > 0;
}

std::optional<int> ProcessStarter::startOpener(const std::string& program, const std::vector<std::string>& arguments) {
    const pid_t child = spawn(program, arguments, false, error_);
    if (child <= 0) return std::nullopt;
    return static_cast<int>(child);
}

std::optional<int> ProcessStarter::exitStatus(int started) {
    int status = 0;
    pid_t done;
    while ((done = waitpid(static_cast<pid_t>(started), &status, WNOHANG)) < 0 && errno == EINTR) {}
    if (done == 0) return std::nullopt;
    // Reaped elsewhere already: nothing tells that it failed.
    if (done < 0) return 0;
    // Exit code 3 comes back as 3, an end by SIGKILL (9) as 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace vb::sys
