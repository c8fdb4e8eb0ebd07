/*
 * Starts real programs and checks what the starter reports about them: an exit status once they
 * have ended, nothing while they run, and a message when they cannot be started. exitStatus does
 * not wait, so the tests first block in awaitEnd, which leaves the ended child in place for
 * exitStatus to collect.
 */
#include "platform/system/ProgramStart.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

// Blocks until the started program has ended, leaving it for exitStatus to reap.
void awaitEnd(int started) {
    // A signal can interrupt the wait, which is then simply taken up again.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(started), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
}

TEST(ProgramStart, AnOpenersExitStatusIsToldOnceItHasEnded) {
    struct Case {
        const char* name;
        std::vector<std::string> words;  // the program, then its arguments
        // The program's own exit code, or 128 plus the signal number if a signal ended it: SIGTERM
        // is 15, so 143.
        int status;
    };
    const Case cases[] = {
        {"success, found on PATH", {"true"}, 0},
        {"a failure", {"/bin/sh", "-c", "exit 3"}, 3},
        {"ended by a signal", {"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        vb::sys::ProcessStarter starter;
        const std::optional<int> started =
            starter.startOpener(c.words[0], std::vector<std::string>(c.words.begin() + 1, c.words.end()));
        ASSERT_TRUE(started) << c.name << ": " << starter.lastError();
        awaitEnd(*started);
        EXPECT_EQ(starter.exitStatus(*started), c.status) << c.name;
    }
}

TEST(ProgramStart, AnOpenerStillRunningIsAskedWithoutWaiting) {
    vb::sys::ProcessStarter starter;
    // Sleeps far longer than the test needs, so the program is surely still running when it is
    // asked about.
    const std::optional<int> started = starter.startOpener("sleep", {"60"});
    ASSERT_TRUE(started) << starter.lastError();
    EXPECT_EQ(starter.exitStatus(*started), std::nullopt);
    kill(*started, SIGKILL);
    awaitEnd(*started);
    EXPECT_EQ(starter.exitStatus(*started), 128 + SIGKILL);
}

TEST(ProgramStart, AProgramThatCannotStartSaysWhy) {
    vb::sys::ProcessStarter starter;
    EXPECT_EQ(starter.startOpener("/no/such/opener", {"report.txt"}), std::nullopt);
    // Both ways of starting must name the program in their message, so the user can tell which one
    // failed.
    EXPECT_NE(starter.lastError().find("/no/such/opener"), std::string::npos) << starter.lastError();
    EXPECT_FALSE(starter.start("/no/such/editor", {"report.txt"}));
    EXPECT_NE(starter.lastError().find("/no/such/editor"), std::string::npos) << starter.lastError();
}

}  // namespace
