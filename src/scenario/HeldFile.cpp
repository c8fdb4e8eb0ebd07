/*
 * Keeps a file open for writing in a forked child that sleeps until release() or the destructor
 * kills it. The constructor waits for the child's answer over a pipe, so once it returns the file
 * is held.
 */
#include "scenario/HeldFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "scenario/Broken.h"

namespace vb::scenario {

HeldFile::HeldFile(const std::filesystem::path& host) {
    int ready[2];
    if (pipe(ready) != 0) throw Broken{"cannot make a pipe"};
    pid_ = fork();
    if (pid_ == 0) {
        int fd = ::open(host.c_str(), O_WRONLY | O_APPEND);
        char ok = fd >= 0 ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        for (;;) pause();
    }
    // With this end closed, a failed fork or a child that dies before answering ends the read with
    // no data, and `ok` stays 'n'.
    close(ready[1]);
    char ok = 'n';
    (void)!read(ready[0], &ok, 1);
    close(ready[0]);
    if (ok != 'y') {
        release();
        throw Broken{"cannot hold " + host.string()};
    }
}

HeldFile::~HeldFile() { release(); }

void HeldFile::release() {
    // pid_ is -1 after the first call, so the destructor may follow an explicit release. waitpid()
    // collects the child, which would otherwise stay a zombie.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

}  // namespace vb::scenario
