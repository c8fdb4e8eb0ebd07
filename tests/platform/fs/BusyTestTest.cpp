/*
 * Checks isFileBusy against a real second process that holds the file. Holder forks a child, waits
 * on a pipe until the child has the file open or locked, and kills it on stop() or destruction.
 * The tests ask before and after the release, then try the cases without a holder: the read-only
 * attribute, a held mark set through faults, a missing file and a malformed path.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "FsTestDrives.h"

namespace vb::fs::test {
namespace {

// Another process holding a file the way a recorder's own software might. The child reports
// on a pipe once it holds the file, so no test waits by the clock.
class Holder {
public:
    enum class How { OpenForWriting, OpenForAppend, LockedReadOnly };

    // The pipe is made before fork() so that both sides share it. When the constructor returns,
    // the file is already held.
    Holder(const std::filesystem::path& file, How how) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            int flags = how == How::LockedReadOnly  ? O_RDONLY
                        : how == How::OpenForAppend ? O_WRONLY | O_APPEND
                                                    : O_RDWR;
            int fd = ::open(file.c_str(), flags);
            // _exit() ends the child at once, without the exit handlers it inherited from the test
            // program.
            if (fd < 0 || (how == How::LockedReadOnly && ::flock(fd, LOCK_EX) != 0)) ::_exit(1);
            char ok = 1;
            if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
            // Keeps the descriptor, and with it any lock, until SIGKILL.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char ok = 0;
        // The end of file can only show because the parent closed its own write end above;
        // otherwise this read would wait for ever.
        ssize_t n = ::read(ready[0], &ok, 1);  // EOF when the child failed
        ::close(ready[0]);
        if (n != 1) throw std::runtime_error("the child could not hold " + file.string());
    }
    ~Holder() { stop(); }
    // waitpid() returns once the child is gone and its descriptors are closed, so the next
    // question sees the file released. Setting pid_ to -1 makes the destructor's second call
    // harmless.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

TEST_F(FsTest, FileHeldByAnotherProcessIsBusyUntilReleased) {
    put(c() / "Import" / "a.dss", "data");
    for (auto how : {Holder::How::OpenForWriting, Holder::How::OpenForAppend, Holder::How::LockedReadOnly}) {
        Holder holder(c() / "Import" / "a.dss", how);
        EXPECT_TRUE(files.isFileBusy("C:\\import\\A.DSS")) << static_cast<int>(how);
        holder.stop();
        EXPECT_FALSE(files.isFileBusy("C:\\import\\A.DSS")) << static_cast<int>(how) << ": " << files.lastError();
    }
}

TEST_F(FsTest, ReadingElsewhereIsNotBusyButReadOnlyAndHeldMarksAre) {
    put(c() / "Import" / "a.dss", "data");
    int ourOwnWriter = ::open((c() / "Import" / "a.dss").c_str(), O_WRONLY);  // our own descriptors do not count
    {
        Holder reader(c() / "Import" / "a.dss", Holder::How::LockedReadOnly);
        reader.stop();
    }
    // The holder has ended by now, so only our own write descriptor is still open.
    EXPECT_FALSE(files.isFileBusy("C:\\Import\\a.dss"));
    ::close(ourOwnWriter);

    ASSERT_TRUE(files.setAttributes("C:\\Import\\a.dss", Attr::ReadOnly));
    EXPECT_TRUE(files.isFileBusy("C:\\Import\\a.dss"));
    EXPECT_EQ(files.getAttributes("C:\\Import\\a.dss"), Attr::ReadOnly);  // the test changes nothing
    ASSERT_TRUE(files.setAttributes("C:\\Import\\a.dss", Attr::Normal));

    faults.setHeld("c:\\IMPORT\\a.dss", true);
    EXPECT_TRUE(files.isFileBusy("C:\\Import\\a.dss"));
    faults.setHeld("C:\\Import\\a.dss", false);
    EXPECT_FALSE(files.isFileBusy("C:\\Import\\a.dss"));
    // Neither a missing file nor a malformed path counts as busy.
    EXPECT_FALSE(files.isFileBusy("C:\\Import\\missing.dss"));
    EXPECT_FALSE(files.isFileBusy(":\\Import\\a.dss"));
}

}  // namespace
}  // namespace vb::fs::test
