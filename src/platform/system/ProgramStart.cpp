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

// Fork twice so the started program is adopted by init; a close-on-exec pipe tells whether
// the exec itself worked.
bool ProcessStarter::start(const std::string& program, const std::vector<std::string>& arguments) {
    error_.clear();
    if (program.empty()) {
        error_ = "no program named";
        return false;
    }
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        error_ = std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv.data());
            int e = errno;
            (void)!write(report[1], &e, sizeof e);
            _exit(127);
        }
        if (grandchild < 0) {
            int e = errno;
            (void)!write(report[1], &e, sizeof e);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int failure = 0;
    ssize_t n;
    while ((n = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {}
    close(report[0]);
    if (n == static_cast<ssize_t>(sizeof failure)) {
        error_ = program + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

}  // namespace vb::sys
