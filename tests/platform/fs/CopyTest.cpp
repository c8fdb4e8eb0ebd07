/*
 * Exercises copying, moving, renaming, deleting and folder making through drive-letter paths, then
 * looks at the host folders behind c() and e() to see what really happened. Each test starts with
 * a 300000-byte source under e() and an empty Pending folder under c(), while an observer records
 * file events in order. faults breaks a copy after a given number of bytes or makes a folder full.
 * The main rule under test is that a refused or broken operation leaves source and target as they
 * were, with no temporary file behind.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "FsTestDrives.h"

namespace vb::fs::test {
namespace {

using Events = std::vector<std::string>;

class CopyTest : public FsTest {
protected:
    CopyTest() {
        files.setObserver([this](const FileEvent& ev) {
            // A kind other than Created is recorded as "file- ".
            events.push_back((ev.kind == FileEvent::Kind::Created ? "file+ " : "file- ") + ev.path);
        });
        put(e() / "DSS" / "KT05012.DSS", std::string(300000, 'd'));
        // Made directly on the host and not through files, so the event list is still empty when a
        // test begins.
        std::filesystem::create_directories(c() / "Pending");
    }
    // Every entry of a host folder, hidden temporaries included.
    std::vector<std::string> entries(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted to make whole lists
        // comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
    Events events;
};

TEST_F(CopyTest, CopyLandsWholeUnderItsNameWithTheSourceTime) {
    ASSERT_TRUE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\pending\\KT0501207.dss", false)) << files.lastError();
    EXPECT_EQ(vb::test::readFile(c() / "Pending" / "KT0501207.dss"), std::string(300000, 'd'));
    // The listing shows hidden names too, so a temporary left beside the copy would fail this.
    EXPECT_EQ(entries(c() / "Pending"), std::vector<std::string>{"KT0501207.dss"});
    EXPECT_EQ(files.lastModified("C:\\pending\\KT0501207.dss"), files.lastModified("e:\\dss\\kt05012.dss"));
    // One event for the whole copy, under the final name. The folder is reported as it is spelled
    // on disk, "Pending", though the call said "pending".
    EXPECT_EQ(events, (Events{"file+ C:\\Pending\\KT0501207.dss"}));
}

TEST_F(CopyTest, InterruptedCopyLeavesNothingAndTheTargetUntouched) {
    // Onto a file, into a folder, and onto an existing target that replace would have taken.
    put(c() / "Pending" / "old.dss", "old");
    struct Case {
        // Where the fault is set: the target file itself or the folder it goes into, in a spelling
        // that may differ in case from the call.
        const char* faultAt;
        const char* target;
        bool replace;
    } cases[] = {
        {"c:\\PENDING\\new.dss", "C:\\Pending\\new.dss", false},
        {"C:\\pending", "C:\\Pending\\new.dss", false},
        {"C:\\Pending\\old.dss", "C:\\Pending\\old.dss", true},
    };
    for (const auto& c : cases) {
        // 150000 is half of the 300000-byte source, so the copy breaks with data already written.
        faults.failCopyAfter(c.faultAt, 150000);
        EXPECT_FALSE(files.copyFile("e:\\DSS\\KT05012.DSS", c.target, c.replace)) << c.faultAt;
        // Needs this->c(), because the loop variable c hides the fixture's function of that name.
        EXPECT_EQ(entries(this->c() / "Pending"), std::vector<std::string>{"old.dss"}) << c.faultAt;
        EXPECT_EQ(vb::test::readFile(this->c() / "Pending" / "old.dss"), "old");
        // The fault is spent: the next copy goes through.
        ASSERT_TRUE(files.copyFile("e:\\DSS\\KT05012.DSS", "C:\\Pending\\next.dss", false)) << c.faultAt;
        ASSERT_TRUE(files.deleteFile("C:\\Pending\\next.dss"));
    }
    // Each of the three rounds adds one created and one deleted event for next.dss, which gives 6;
    // the broken copies add none.
    EXPECT_EQ(events.size(), 6u);  // only the three good copies and their deletes
    // A fault that names no place is refused rather than left to never fire.
    EXPECT_THROW(faults.failCopyAfter("Pending\\new.dss", 10), std::invalid_argument);
    EXPECT_THROW(faults.setHeld("new.dss", true), std::invalid_argument);
}

TEST_F(CopyTest, CallerChosenTemporaryNameIsGoneAfterTheCopy) {
    // Has the very name that the copy is told to use for its temporary, so the copy must cope with
    // a leftover there.
    put(c() / "Pending" / ".out.wav.part", "stale from a crash");
    faults.failCopyAfter("C:\\Pending\\out.wav", 10);
    CopyOptions opts{true, ".out.wav.part"};
    EXPECT_FALSE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\out.wav", opts));
    // The failed copy removed the temporary as well, even though a file of that name was there
    // before it began.
    EXPECT_TRUE(entries(c() / "Pending").empty());
    ASSERT_TRUE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\out.wav", opts));
    EXPECT_EQ(entries(c() / "Pending"), std::vector<std::string>{"out.wav"});
    // A temporary name with a path in it is refused: it would put the file outside the target's
    // folder.
    EXPECT_FALSE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\x.wav", CopyOptions{false, "..\\x"}));
}

TEST_F(CopyTest, AnOwnerOnlyCopyIsOwnerOnlyWhateverTheMask) {
    // With no creation mask in force, a plain copy comes out as 0666. The 0600 further down can
    // then only come from ownerOnly.
    vb::test::NoCreationMask unmasked;
    ASSERT_TRUE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\open.dss", false)) << files.lastError();
    EXPECT_EQ(vb::test::modeOf(c() / "Pending" / "open.dss"), 0666u);  // the flag, not the mask, does it

    put(c() / "Pending" / "archive.md1", "older");
    // The older file is readable by all, so the test also shows that a replaced target does not
    // pass its mode on to the new content.
    std::filesystem::permissions(c() / "Pending" / "archive.md1", std::filesystem::perms(0644));
    CopyOptions ownerOnly;
    ownerOnly.replace = true;
    ownerOnly.ownerOnly = true;
    ASSERT_TRUE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\archive.md1", ownerOnly)) << files.lastError();
    EXPECT_EQ(vb::test::modeOf(c() / "Pending" / "archive.md1"), 0600u);
    EXPECT_EQ(vb::test::readFile(c() / "Pending" / "archive.md1"), std::string(300000, 'd'));
}

TEST_F(CopyTest, ATargetNameTooLongForItsTemporaryStillGetsItsCopy) {
    // 250 bytes is a valid name; "." + name + ".vbtmp" would not be.
    const std::string name = std::string(246, 'q') + ".wav";
    ASSERT_TRUE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\" + name, false)) << files.lastError();
    ASSERT_TRUE(files.writeWholeFile("C:\\Pending\\" + std::string(250, 'w'), "text")) << files.lastError();
    EXPECT_EQ(entries(c() / "Pending"), (std::vector<std::string>{name, std::string(250, 'w')}));
    const std::string temp = temporaryName(name, ".part");
    EXPECT_LE(temp.size(), kMaxNameBytes);
    EXPECT_EQ(temp, temporaryName(name, ".part"));  // a retry replaces what a crash left
    // The two names differ only in their repeated letter, and their shortened temporaries must
    // still differ, or two copies in one folder could write to the same file.
    EXPECT_NE(temp, temporaryName(std::string(246, 'r') + ".wav", ".part"));
    // A shortened name must still be recognised as a temporary, while a short one keeps the plain
    // form, as "a.wav" does below.
    EXPECT_TRUE(isTemporaryName(temp, ".part"));
    EXPECT_EQ(temporaryName("a.wav", ".part"), ".a.wav.part");
}

TEST_F(CopyTest, AFullFolderRefusesEveryWriteAndShowsNoRoom) {
    // Takes a host path here, whereas failCopyAfter() and setHeld() are given drive-letter paths.
    faults.setFull(c() / "Pending", true);
    EXPECT_FALSE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\x.dss", false));
    EXPECT_FALSE(files.writeWholeFile("C:\\Pending\\x.txt", "text"));
    EXPECT_FALSE(files.createFolders("C:\\Pending\\Sub"));
    // Zero is a definite answer and not the same as no answer. The value_or(0) in the other checks
    // makes a missing answer fail them.
    EXPECT_EQ(files.freeSpace("C:\\Pending"), 0u);
    EXPECT_TRUE(entries(c() / "Pending").empty());
    EXPECT_GT(files.freeSpace("e:\\dss").value_or(0), 0u);  // elsewhere as before
    faults.setFull(c() / "Pending", false);
    EXPECT_TRUE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\x.dss", false));
    EXPECT_GT(files.freeSpace("C:\\Pending").value_or(0), 0u);
}

TEST_F(CopyTest, NothingIsReplacedUnlessAskedAndNeverAReadOnlyFile) {
    put(c() / "Pending" / "Taken.dss", "keep");
    // "taken.DSS" has to find the existing "Taken.dss", although the host file system tells the
    // two apart; otherwise a second file would appear beside it.
    EXPECT_FALSE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\taken.DSS", false));
    EXPECT_EQ(vb::test::readFile(c() / "Pending" / "Taken.dss"), "keep");

    ASSERT_TRUE(files.setAttributes("C:\\Pending\\Taken.dss", Attr::ReadOnly));
    // Asking for replacement does not override the read-only attribute, and writeWholeFile() keeps
    // to the same rule.
    EXPECT_FALSE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\taken.dss", true));
    EXPECT_FALSE(files.writeWholeFile("C:\\Pending\\taken.dss", "new"));
    EXPECT_EQ(vb::test::readFile(c() / "Pending" / "Taken.dss"), "keep");

    ASSERT_TRUE(files.setAttributes("C:\\Pending\\Taken.dss", Attr::Normal));
    ASSERT_TRUE(files.copyFile("e:\\dss\\kt05012.dss", "C:\\Pending\\taken.dss", true));
    EXPECT_EQ(vb::test::readFile(c() / "Pending" / "Taken.dss").size(), 300000u);  // replaced in place
    // The file keeps its old spelling, "Taken.dss", though the call wrote "taken.dss".
    EXPECT_EQ(entries(c() / "Pending"), std::vector<std::string>{"Taken.dss"});
    EXPECT_FALSE(files.copyFile("C:\\Pending\\Taken.dss", "C:\\pending\\taken.dss", true));  // onto itself
}

TEST_F(CopyTest, ReadOnlyFileIsNeverDeletedRenamedOrMovedEvenByRoot) {
    const char* f = "e:\\DSS\\KT05012.DSS";
    // On Linux the folder's permissions decide whether a file may be deleted or renamed, and root
    // passes even those. The refusals below must therefore come from a check of the attribute
    // itself.
    ASSERT_TRUE(files.setAttributes(f, Attr::ReadOnly));
    EXPECT_FALSE(files.deleteFile(f));
    EXPECT_FALSE(files.renameFile(f, "e:\\DSS\\other.dss"));
    EXPECT_FALSE(files.moveFile(f, "C:\\Pending\\moved.dss"));
    EXPECT_TRUE(files.fileExists(f));
    EXPECT_TRUE(events.empty());
}

TEST_F(CopyTest, RenameAndMoveNeverReplace) {
    put(e() / "DSS" / "other.dss", "other");
    // The existing name differs from the requested one only in case and still blocks the rename.
    EXPECT_FALSE(files.renameFile("e:\\dss\\kt05012.dss", "e:\\dss\\OTHER.DSS"));
    EXPECT_FALSE(files.moveFile("e:\\dss\\kt05012.dss", "e:\\DSS\\other.dss"));
    EXPECT_EQ(vb::test::readFile(e() / "DSS" / "other.dss"), "other");

    ASSERT_TRUE(files.renameFile("e:\\dss\\kt05012.dss", "e:\\dss\\Renamed.dss"));
    ASSERT_TRUE(files.moveFile("e:\\dss\\renamed.dss", "C:\\Pending\\Moved.dss"));
    EXPECT_EQ(vb::test::readFile(c() / "Pending" / "Moved.dss").size(), 300000u);
    // Both operations report the new name before the old one goes, so a listener does not see a
    // moment without the file. The refused attempts above left no events.
    EXPECT_EQ(events, (Events{"file+ e:\\DSS\\Renamed.dss", "file- e:\\DSS\\KT05012.DSS",
                              "file+ C:\\Pending\\Moved.dss", "file- e:\\DSS\\Renamed.dss"}));
    EXPECT_FALSE(files.moveFile("e:\\dss\\gone.dss", "C:\\Pending\\gone.dss"));
    // The root of a drive is not something that can be renamed.
    EXPECT_FALSE(files.renameFile("C:\\", "C:\\x"));
}

TEST_F(CopyTest, FoldersMakeOnlyTheLastLevelUnlessAskedForAll) {
    EXPECT_FALSE(files.createFolder("C:\\Backup\\OriginalFiles"));  // parent missing
    EXPECT_FALSE(std::filesystem::exists(c() / "Backup"));
    EXPECT_TRUE(files.createFolder("C:\\Backup"));
    // createFolder() fails on a folder that exists, while createFolders() below succeeds on one,
    // whatever the case of its letters.
    EXPECT_FALSE(files.createFolder("c:\\backup"));  // exists
    EXPECT_TRUE(files.createFolder("C:\\backup\\OriginalFiles"));
    EXPECT_TRUE(files.createFolders("c:\\a\\b\\c"));
    EXPECT_TRUE(files.createFolders("c:\\A\\B"));
    EXPECT_TRUE(std::filesystem::is_directory(c() / "a" / "b" / "c"));
    EXPECT_FALSE(files.removeFolder("c:\\a\\b"));  // not empty
    EXPECT_TRUE(files.removeFolder("c:\\A\\B\\C"));
    EXPECT_FALSE(files.createFolder("C:\\Pending\\..\\pending"));
    // The observer hears of files only: making and removing folders raises no event.
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace vb::fs::test

namespace vb::fs::test {
namespace {

// A folder on another device (tmpfs), so a move there is a copy and a delete.
class OtherDevice {
public:
    // mkdtemp() writes the final name into its argument, so this is a char array and not a
    // literal. On failure path stays empty, which the test takes as a reason to skip.
    OtherDevice() {
        char name[] = "/dev/shm/vbtest-XXXXXX";
        if (::mkdtemp(name)) path = name;
    }
    ~OtherDevice() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

TEST_F(CopyTest, MoveAcrossDevicesDeletesTheSourceOnlyAfterAWholeCopy) {
    OtherDevice other;
    struct stat here, there;
    // On a single device the move could be a plain rename, which copies no bytes, so neither the
    // fault nor the copy-then-delete order would be tested.
    if (other.path.empty() || ::stat(other.path.c_str(), &there) != 0 || ::stat(e().c_str(), &here) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second device to move to";
    drives.mapDrive('s', other.path, DriveType::Network);

    // Set on the root of the target drive and breaking after 1000 of the 300000 bytes.
    faults.failCopyAfter("S:\\", 1000);
    EXPECT_FALSE(files.moveFile("e:\\dss\\kt05012.dss", "s:\\KT05012.DSS"));
    // Neither a partial file nor a temporary is left on the other device, and the source is still
    // whole.
    EXPECT_TRUE(std::filesystem::is_empty(other.path));
    EXPECT_EQ(vb::test::readFile(e() / "DSS" / "KT05012.DSS").size(), 300000u);

    ASSERT_TRUE(files.moveFile("e:\\dss\\kt05012.dss", "s:\\KT05012.DSS")) << files.lastError();
    EXPECT_FALSE(std::filesystem::exists(e() / "DSS" / "KT05012.DSS"));
    EXPECT_EQ(vb::test::readFile(other.path / "KT05012.DSS"), std::string(300000, 'd'));
    // The source's deletion is reported after the finished copy, the same order as for a move
    // within one device.
    EXPECT_EQ(events, (Events{"file+ s:\\KT05012.DSS", "file- e:\\DSS\\KT05012.DSS"}));
}

}  // namespace
}  // namespace vb::fs::test
