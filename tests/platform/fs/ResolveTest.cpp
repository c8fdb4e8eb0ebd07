#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FsTestDrives.h"
#include "platform/fs/Resolve.h"

namespace vb::fs::test {
namespace {

TEST_F(FsTest, ComponentsResolveWithoutRegardToCase) {
    put(c() / "Norvane" / "Dss" / "KT05012.DSS", "abc");
    EXPECT_TRUE(files.fileExists("c:\\norvane\\dss\\kt05012.dss"));
    EXPECT_TRUE(files.fileExists("C:/NORVANE/DSS/KT05012.dss"));
    EXPECT_TRUE(files.folderExists("C:\\norvane\\DSS"));
    EXPECT_FALSE(files.folderExists("C:\\norvane\\DSS\\kt05012.dss"));
    EXPECT_EQ(files.readWholeFile("c:\\NORVANE\\dss\\Kt05012.Dss"), "abc");
    EXPECT_EQ(*files.hostPath("c:\\norvane\\dss\\kt05012.dss"), c() / "Norvane" / "Dss" / "KT05012.DSS");
}

// Letters of the Windows code page outside ASCII have two cases too, and "?" stands for one
// letter however many bytes it takes. A name in another code page is no UTF-8: its bytes
// match only themselves.
TEST_F(FsTest, LettersOutsideAsciiResolveAndMatchWithoutRegardToCase) {
    put(c() / "Büro" / "Müller.DSS", "abc");
    put(c() / "Büro" /
            "\xC4"
            "1.dss",
        "stray");
    EXPECT_EQ(files.readWholeFile("c:\\BÜRO\\MÜLLER.dss"), "abc");
    EXPECT_EQ(*files.hostPath("C:\\büro\\müller.dss"), c() / "Büro" / "Müller.DSS");
    using Names = std::vector<std::string>;
    EXPECT_EQ(files.listFiles("C:\\Büro", "M?LLER.*"), Names{"Müller.DSS"});
    EXPECT_EQ(files.listFiles("C:\\Büro", "?1.dss"), Names{"\xC4"
                                                           "1.dss"});
    EXPECT_EQ(files.listFiles("C:\\Büro", "Ä1.dss"), Names{});
    EXPECT_EQ(files.readWholeFile("C:\\Büro\\\xC4"
                                  "1.dss"),
              "stray");
    EXPECT_FALSE(files.fileExists("C:\\Büro\\ä1.dss"));
}

TEST_F(FsTest, NewEntriesAreCreatedAsWrittenBelowExistingOnes) {
    std::filesystem::create_directories(c() / "Norvane");
    ASSERT_TRUE(files.createFolder("C:\\NORVANE\\PendingProcessing"));
    ASSERT_TRUE(files.writeWholeFile("c:\\norvane\\pendingprocessing\\New.Dss", "1"));
    EXPECT_TRUE(std::filesystem::exists(c() / "Norvane" / "PendingProcessing" / "New.Dss"));
}

// A folder resolved once is not walked again while nothing on its way changes; whatever
// another program does to the folders on the way shows at the next resolution.
TEST_F(FsTest, ResolvedFoldersFollowChangesOnTheirWay) {
    put(c() / "Work" / "Sub" / "a.txt", "first");
    EXPECT_EQ(*files.hostPath("c:\\work\\sub\\A.TXT"), c() / "Work" / "Sub" / "a.txt");

    std::filesystem::rename(c() / "Work", c() / "Old");
    put(c() / "WORK" / "sub" / "a.txt", "second");
    EXPECT_EQ(*files.hostPath("c:\\work\\sub\\A.TXT"), c() / "WORK" / "sub" / "a.txt");
    EXPECT_EQ(files.readWholeFile("C:\\Work\\Sub\\a.txt"), "second");

    put(c() / "Work" / "Sub" / "a.txt", "exact");  // an exact spelling now wins
    EXPECT_EQ(files.readWholeFile("C:\\Work\\Sub\\a.txt"), "exact");

    // The folder on the way becomes a link out of the drive: the path names nothing.
    std::filesystem::rename(c() / "Work" / "Sub", c() / "Work" / "Gone");
    std::filesystem::create_directories(tmp / "outside");
    std::filesystem::create_directory_symlink(tmp / "outside", c() / "Work" / "Sub");
    EXPECT_FALSE(files.hostPath("C:\\Work\\Sub\\a.txt"));
}

TEST_F(FsTest, AmongNamesDifferingOnlyInCaseExactWinsElseFirstInByteOrder) {
    put(c() / "a.txt", "lower");
    put(c() / "A.txt", "upper");
    put(c() / "A.TXT", "both");
    EXPECT_EQ(files.readWholeFile("C:\\a.txt"), "lower");
    EXPECT_EQ(files.readWholeFile("C:\\A.TXT"), "both");
    EXPECT_EQ(files.readWholeFile("C:\\a.TXT"), "both");  // "A.TXT" < "A.txt" < "a.txt"
}

TEST_F(FsTest, DotDotNeverLeavesTheDriveRoot) {
    put(tmp / "secret.txt", "outside");
    put(c() / "secret.txt", "inside");
    EXPECT_EQ(files.readWholeFile("C:\\..\\secret.txt"), "inside");
    EXPECT_EQ(files.readWholeFile("C:\\a\\..\\..\\..\\secret.txt"), "inside");
    EXPECT_FALSE(files.fileExists("C:\\..\\e\\x"));
    EXPECT_EQ(*files.hostPath("C:\\..\\.."), c());
}

TEST_F(FsTest, LinksLeadingOutOfTheDriveNameNothing) {
    put(tmp / "outside" / "f.txt", "outside");
    put(c() / "in" / "g.txt", "inside");
    std::filesystem::create_directory_symlink(tmp / "outside", c() / "escape");
    std::filesystem::create_symlink(tmp / "outside" / "f.txt", c() / "f.txt");
    std::filesystem::create_directory_symlink(c() / "in", c() / "alias");
    EXPECT_FALSE(files.fileExists("C:\\escape\\f.txt"));
    EXPECT_FALSE(files.writeWholeFile("C:\\escape\\new.txt", "x"));
    EXPECT_FALSE(files.fileExists("C:\\f.txt"));
    EXPECT_TRUE(files.fileExists("C:\\alias\\g.txt"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "outside" / "new.txt"));
}

// Within a scope a folder is resolved once; the names in it, and any change made through the
// file system, still count, and links are still refused.
TEST_F(FsTest, AResolutionScopeKeepsFoldersButNotWhatChanges) {
    put(tmp / "outside" / "f.txt", "outside");
    put(c() / "Out" / "first.txt", "1");
    std::filesystem::create_directory_symlink(tmp / "outside", c() / "escape");
    std::filesystem::create_symlink(tmp / "outside" / "f.txt", c() / "Out" / "link.txt");
    const FileSystem::ResolutionScope scope(files);

    EXPECT_FALSE(files.fileExists("C:\\out\\later.txt"));
    put(c() / "Out" / "LATER.TXT", "2");  // made by someone else meanwhile
    EXPECT_EQ(files.readWholeFile("C:\\out\\later.txt"), "2");

    EXPECT_FALSE(files.fileExists("C:\\New\\x"));
    ASSERT_TRUE(files.createFolder("C:\\new"));
    ASSERT_TRUE(files.writeWholeFile("C:\\NEW\\x", "3"));
    EXPECT_TRUE(std::filesystem::exists(c() / "new" / "x"));

    ASSERT_TRUE(files.renameFile("C:\\Out", "C:\\Old"));
    ASSERT_TRUE(files.createFolder("C:\\OUT"));
    ASSERT_TRUE(files.writeWholeFile("C:\\out\\after.txt", "4"));
    EXPECT_TRUE(std::filesystem::exists(c() / "OUT" / "after.txt"));

    EXPECT_FALSE(files.fileExists("C:\\escape\\f.txt"));
    EXPECT_FALSE(files.fileExists("C:\\Old\\link.txt"));
    EXPECT_TRUE(files.fileExists("C:\\Old\\first.txt"));
}

// Every malformed or unmapped path: nothing exists, nothing is made, neither in the working
// folder nor at the host root.
TEST_F(FsTest, MalformedPathsNeverReachTheHostRootOrWorkingFolder) {
    auto cwd = tmp / "cwd";
    std::filesystem::create_directories(cwd / "Typed");
    put(cwd / "VoiceRec" / "Alarm" / "a.wav");
    auto saved = std::filesystem::current_path();
    std::filesystem::current_path(cwd);
    drives.mapDrive('f', tmp / "absent", DriveType::Removable, false);
    put(tmp / "absent" / "x.dss");
    const char* paths[] = {
        "",
        ":\\VoiceRec\\Alarm",
        ":\\VoiceRec\\Alarm\\a.wav",
        "\\:\\A",
        "C:Typed\\",
        "C:Typed",
        "C:",
        "Typed",
        "VoiceRec\\Alarm",
        "\\VoiceRec",
        "/VoiceRec",
        "q:\\",
        "q:\\x",
        "f:\\x.dss",
        "\\\\nobody\\share\\x",
        "\\\\server",
        "C:\\a\\*.*",
    };
    for (const char* p : paths) {
        EXPECT_FALSE(files.exists(p)) << p;
        EXPECT_FALSE(files.hostPath(p)) << p;
        EXPECT_FALSE(files.listFiles(p)) << p;
        EXPECT_FALSE(files.createFolders(p)) << p;
        EXPECT_FALSE(files.writeWholeFile(p, "x")) << p;
        EXPECT_FALSE(files.freeSpace(p)) << p;
        EXPECT_FALSE(files.lastError().empty()) << p;
        if (std::string_view(p).ends_with(':')) continue;  // "C:" + "\\made" is a good path
        EXPECT_FALSE(files.createFolders(std::string(p) + "\\made")) << p;
        EXPECT_FALSE(files.writeWholeFile(std::string(p) + "\\made.txt", "x")) << p;
    }
    std::filesystem::current_path(saved);
    EXPECT_FALSE(std::filesystem::exists(cwd / "made"));
    EXPECT_FALSE(std::filesystem::exists(cwd / "Typed" / "made"));
    EXPECT_FALSE(std::filesystem::exists("/made"));
    EXPECT_FALSE(std::filesystem::exists("/made.txt"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "absent" / "made"));
}

TEST_F(FsTest, SharesMatchWithoutRegardToCase) {
    auto share = tmp / "share";
    put(share / "Out" / "f.wav", "w");
    ASSERT_TRUE(drives.mapShare("\\\\SERVER\\Dictations", share));
    EXPECT_TRUE(files.fileExists("\\\\server\\dictations\\out\\F.WAV"));
    EXPECT_TRUE(files.fileExists("//Server/DICTATIONS/Out/f.wav"));
    EXPECT_FALSE(files.fileExists("\\\\server\\other\\out\\f.wav"));
    EXPECT_EQ(files.logicalPath(share / "Out" / "f.wav"), "\\\\SERVER\\Dictations\\Out\\f.wav");
    drives.unmapShare("\\\\server\\DICTATIONS");
    EXPECT_FALSE(files.fileExists("\\\\server\\dictations\\out\\f.wav"));
}

TEST_F(FsTest, HostPathsMapBackToTheInnermostDrive) {
    std::filesystem::create_directories(c() / "Inner");
    drives.mapDrive('x', c() / "Inner", DriveType::Network);
    EXPECT_EQ(files.logicalPath(c() / "Norvane" / "a.dss"), "C:\\Norvane\\a.dss");
    EXPECT_EQ(files.logicalPath(c()), "C:\\");
    EXPECT_EQ(files.logicalPath(c() / "Inner" / "b"), "X:\\b");
    EXPECT_FALSE(files.logicalPath(tmp / "elsewhere"));
    drives.setPresent('e', false);
    EXPECT_FALSE(files.logicalPath(e() / "f"));
}

TEST_F(FsTest, UnpluggedRemovableDriveIsNotReady) {
    put(e() / "DSS" / "a.dss", "12345");
    EXPECT_TRUE(files.drivePresent('E'));
    EXPECT_EQ(files.driveType('e'), DriveType::Removable);
    EXPECT_EQ(files.driveType('c'), DriveType::Fixed);
    EXPECT_TRUE(files.freeSpace("e:\\"));

    drives.setPresent('e', false);
    EXPECT_FALSE(files.drivePresent('e'));
    EXPECT_FALSE(files.driveType('e'));
    EXPECT_FALSE(files.folderExists("e:\\dss"));
    EXPECT_FALSE(files.fileExists("e:\\dss\\a.dss"));
    EXPECT_FALSE(files.listFiles("e:\\dss"));
    EXPECT_FALSE(files.freeSpace("e:\\"));
    EXPECT_FALSE(files.deleteFile("e:\\dss\\a.dss"));

    drives.setPresent('e', true);
    EXPECT_EQ(files.fileLength("e:\\dss\\a.dss"), 5u);
    drives.unmapDrive('e');
    EXPECT_FALSE(files.drivePresent('e'));
    EXPECT_FALSE(files.driveType('q'));
    EXPECT_FALSE(files.freeSpace("q:\\"));
}

// Names are looked up in a per-folder index kept while the folder's time is unchanged. Folder
// times are coarse: a change within the same clock tick leaves the time as it was, which the
// cases below make by putting the time back.
namespace {
timespec folderTime(const std::filesystem::path& folder) {
    struct stat st {};
    ::stat(folder.c_str(), &st);
    return st.st_mtim;
}
void setFolderTime(const std::filesystem::path& folder, timespec t) {
    const timespec times[2] = {t, t};
    ::utimensat(AT_FDCWD, folder.c_str(), times, 0);
}
}  // namespace

TEST_F(FsTest, CaseInsensitiveLookupsSeeEveryChangeToTheFolder) {
    const auto dir = c() / "Dest";
    put(dir / "Old.wav");
    setFolderTime(dir, timespec{1'000'000'000, 0});                    // long settled: its index is kept
    EXPECT_EQ(*files.hostPath("C:\\dest\\NEW.WAV"), dir / "NEW.WAV");  // index read

    // The program's own changes keep the index up to date.
    ASSERT_TRUE(files.writeWholeFile("C:\\Dest\\New.wav", "1"));
    EXPECT_EQ(*files.hostPath("C:\\dest\\NEW.WAV"), dir / "New.wav");
    ASSERT_TRUE(files.copyFile("C:\\Dest\\New.wav", "C:\\Dest\\Copy.wav", false));
    ASSERT_TRUE(files.moveFile("C:\\Dest\\Old.wav", "C:\\Dest\\Moved.wav"));
    ASSERT_TRUE(files.deleteFile("C:\\Dest\\New.wav"));
    ASSERT_TRUE(files.createFolder("C:\\Dest\\Sub"));
    EXPECT_EQ(*files.hostPath("C:\\dest\\COPY.WAV"), dir / "Copy.wav");
    EXPECT_EQ(*files.hostPath("C:\\dest\\MOVED.WAV"), dir / "Moved.wav");
    EXPECT_EQ(*files.hostPath("C:\\dest\\OLD.WAV"), dir / "OLD.WAV");
    EXPECT_EQ(*files.hostPath("C:\\dest\\NEW.WAV"), dir / "NEW.WAV");
    EXPECT_TRUE(files.folderExists("C:\\dest\\SUB"));

    // Another program's change shows in the folder's time.
    put(dir / "Theirs.wav");
    EXPECT_EQ(*files.hostPath("C:\\dest\\THEIRS.WAV"), dir / "Theirs.wav");
}

TEST_F(FsTest, AFolderChangedJustNowIsReadAgainAtTheNextLookup) {
    const auto dir = c() / "Busy";
    put(dir / "a.txt");
    const timespec now = folderTime(dir);
    EXPECT_EQ(*files.hostPath("C:\\busy\\B.TXT"), dir / "B.TXT");
    // Another program adds a file in the same tick: the folder's time stays as it was.
    put(dir / "b.txt");
    setFolderTime(dir, now);
    EXPECT_EQ(*files.hostPath("C:\\busy\\B.TXT"), dir / "b.txt");
    std::filesystem::remove(dir / "b.txt");
    setFolderTime(dir, now);
    EXPECT_EQ(*files.hostPath("C:\\busy\\B.TXT"), dir / "B.TXT");
}

TEST_F(FsTest, AFolderReplacedByAnotherOfTheSameTimeIsReadAgain) {
    const auto dir = c() / "Swap";
    put(dir / "first.txt");
    setFolderTime(dir, timespec{1'000'000'000, 0});
    EXPECT_EQ(*files.hostPath("C:\\swap\\FIRST.TXT"), dir / "first.txt");
    std::filesystem::rename(dir, c() / "Gone");
    put(dir / "second.txt");
    setFolderTime(dir, timespec{1'000'000'000, 0});
    EXPECT_EQ(*files.hostPath("C:\\swap\\FIRST.TXT"), dir / "FIRST.TXT");
    EXPECT_EQ(*files.hostPath("C:\\swap\\SECOND.TXT"), dir / "second.txt");
}

}  // namespace
}  // namespace vb::fs::test
