/*
 * Checks that one holder at a time gets the lock on a path, both between two objects in one
 * process and between two processes, and that it becomes free on release or when the holder is
 * killed.
 */
#include "platform/system/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestSupport.h"

using vb::sys::InstanceLock;

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    vb::test::TempDir dir;
    auto path = dir / "voxbridge.lock";
    InstanceLock first(path), second(path);
    ASSERT_TRUE(first.acquire());
    EXPECT_FALSE(second.acquire());
    first.release();
    EXPECT_TRUE(second.acquire());
}

TEST(InstanceLock, LockDiesWithItsProcess) {
    vb::test::TempDir dir;
    auto path = dir / "voxbridge.lock";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        InstanceLock held(path);
        char ok = held.acquire() ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();  // killed below, without any chance to clean up
        _exit(0);
    }
    char ok = 0;
    // Blocks until the child has tried the lock; without this wait the parent could get there
    // first.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    InstanceLock mine(path);
    EXPECT_FALSE(mine.acquire());
    kill(child, SIGKILL);
    // Reaping makes sure the child is gone, as kill does not wait for that.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.acquire()) << "the lock file left behind must not count as a running instance";
}
