// The recorder drive scan: markers and their order, the letters probed, the stored letter and
// moved import folders in one transaction, and the file-busy test.
#include <gmock/gmock.h>

#include <string>

#include "ImportTest.h"
#include "import/DriveScan.h"

namespace vb::import::test {
namespace {

using vb::test::writeFile;

class DriveScanTest : public ImportTest {
protected:
    void SetUp() override { start(); }
    // Items on a drive: a name ending in "/" is a folder, any other a file.
    void lay(const std::filesystem::path& root, const std::vector<std::string>& items) {
        for (const auto& item : items) {
            if (item.back() == '/') std::filesystem::create_directories(root / item);
            else writeFile(root / item, "x");
        }
    }
    void scan() { DetectRecorderDrive(program()); }
};

TEST_F(DriveScanTest, MarkersDecideTheMakeInTableOrder) {
    struct Case {
        std::vector<std::string> items;
        std::string brand;
    };
    const std::vector<Case> cases = {
        {{"SYSTEM/GHCONF.INI"}, "Grundig"},
        {{"system/ghconf.ini"}, "Grundig"},  // names on the recorder ignore case
        {{"VoiceRec/AUTHOR.ST1"}, "Sanyo"},
        {{"philipsuser"}, "Philips"},
        {{"rcaDVM_setup.exe"}, "RCA"},
        {{"DSS_FLDA/"}, "Olympus"},
        {{"VoiceRec/Olympus.txt"}, "Olympus"},
        {{"SYSTEM/GHCONF.INI", "DSS_FLDA/"}, "Grundig"},  // two makes: the first in the table
        {{"philipsuser/"}, ""},                           // a folder is no Philips marker
        {{"philipsuser/", "rcaDVM_setup.exe"}, "RCA"},    // ... and the later probes still run
        {{"DSS_FLDA"}, ""},                               // a file is no Olympus marker
        {{"DSS_FLDA", "VoiceRec/Olympus.txt"}, "Olympus"},
        {{"dss/JDOE0001.dss"}, ""},
    };
    for (const auto& c : cases) {
        auto root = recorder('g');
        lay(root, c.items);
        scan();
        EXPECT_EQ(state().RecorderBrand, c.brand) << c.items.front();
        EXPECT_EQ(state().RecorderDrive, c.brand.empty() ? "z" : "g") << c.items.front();
        EXPECT_EQ(state().FolderFound, !c.brand.empty()) << c.items.front();
        h.drives().unmapDrive('g');
        std::filesystem::remove_all(root);
    }
}

TEST_F(DriveScanTest, TheEarliestLetterWinsAndABAndCAreNeverProbed) {
    for (char letter : {'a', 'b'}) lay(recorder(letter), {"DSS_FLDA/"});
    lay(h.root() / "drives" / "c", {"SYSTEM/GHCONF.INI"});
    scan();
    EXPECT_EQ(state().RecorderBrand, "");
    EXPECT_EQ(state().RecorderDrive, "z");
    EXPECT_EQ(setting("RecorderPath"), "f");
    EXPECT_EQ(letterBox->text(), "f");
    EXPECT_EQ(letterRuleRuns, 0);

    lay(recorder('k'), {"SYSTEM/GHCONF.INI"});
    lay(recorder('e'), {"philipsuser"});
    lay(recorder('m', false), {"DSS_FLDA/"});  // unplugged: no drive answers
    scan();
    EXPECT_EQ(state().RecorderBrand, "Philips");
    EXPECT_EQ(state().RecorderDrive, "e");
    EXPECT_EQ(setting("RecorderPath"), "e");
}

TEST_F(DriveScanTest, AHitStoresTheLowerCaseLetterAndMovesOnlyDrivePaths) {
    h.sql(
        "UPDATE GeneralSettings SET OptImportPathA = 'e:\\dss', OptImportPathB = 'c:\\Import', "
        "OptImportPathC = '\\\\srv\\share\\in', OptImportPathD = '', OptImportPathE = 'e:'");
    const char* texts[] = {"e:\\dss", "c:\\Import", "\\\\srv\\share\\in", "", "e:"};
    for (int i = 0; i < 5; ++i) importBoxes[i]->setText(texts[i]);
    importBoxes[4]->setText("e:/dss");  // forward slashes are no drive path here
    lay(recorder('h'), {"DSS_FLDA/"});

    scan();
    EXPECT_EQ(setting("RecorderPath"), "h");
    EXPECT_EQ(setting("OptImportPathA"), "h:\\dss");
    EXPECT_EQ(setting("OptImportPathB"), "h:\\Import");
    EXPECT_EQ(setting("OptImportPathC"), "\\\\srv\\share\\in");
    EXPECT_EQ(setting("OptImportPathD"), "");
    EXPECT_EQ(setting("OptImportPathE"), "e:");
    EXPECT_EQ(letterBox->text(), "h");
    EXPECT_EQ(letterRuleRuns, 1);
    EXPECT_EQ(state().RecorderPath, "h");

    // The same letter again: the box does not change, so the scan runs the letter rule itself.
    scan();
    EXPECT_EQ(letterRuleRuns, 2);
}

TEST_F(DriveScanTest, AFailedWriteRollsTheWholeRowBackAndLeavesTheBoxAlone) {
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'g', OptImportPathB = 'c:\\Import'");
    importBoxes[0]->setText("e:\\" + std::string(258, 'x'));  // 261 characters: wider than the field
    importBoxes[1]->setText("c:\\Import");
    letterBox->setText("g");
    letterRuleRuns = 0;
    lay(recorder('h'), {"DSS_FLDA/"});

    scan();
    EXPECT_EQ(state().RecorderBrand, "Olympus");
    EXPECT_EQ(state().RecorderDrive, "h");
    EXPECT_EQ(setting("RecorderPath"), "g");
    EXPECT_EQ(setting("OptImportPathB"), "c:\\Import");
    EXPECT_EQ(letterBox->text(), "g");
    EXPECT_EQ(letterRuleRuns, 0);
    EXPECT_FALSE(h.database().inTransaction());

    // Nothing is left half done: the next scan with a fitting text stores as usual.
    importBoxes[0]->setText("e:\\dss");
    scan();
    EXPECT_EQ(setting("RecorderPath"), "h");
    EXPECT_EQ(setting("OptImportPathA"), "h:\\dss");
    EXPECT_EQ(setting("OptImportPathB"), "h:\\Import");
}

TEST_F(DriveScanTest, AVolumeMountedUnderMediaGetsALetterAndIsFound) {
    vb::test::TempDir media;
    auto volume = media / "user" / "RECORDER";
    lay(volume, {"DSS_FLDA/"});
    writeFile(media / "mounts", "/dev/sdb1 " + volume.string() + " vfat rw 0 0\n");
    h.drives().discoverMounts(fs::MountDiscovery{media / "mounts", {media.path()}});

    scan();
    EXPECT_EQ(state().RecorderBrand, "Olympus");
    EXPECT_EQ(state().RecorderDrive, "d");

    writeFile(media / "mounts", "");  // unmounted
    scan();
    EXPECT_EQ(state().RecorderBrand, "");
}

// The drive map file of a running program: an edit takes effect at the next scan, so taking
// "absent" off a line plugs the drive and putting it back unplugs it; a bad edit changes nothing.
TEST_F(DriveScanTest, EditingTheDriveMapFilePlugsAndUnplugsAtOnce) {
    auto folder = h.root() / "recorder";
    lay(folder, {"DSS_FLDA/"});
    const auto file = h.root() / "drives.map";
    auto write = [&](const std::string& f) {
        writeFile(file, "c fixed " + (h.root() / "drives" / "c").string() + "\n" + f + "\n");
    };
    write("f removable absent " + folder.string());
    h.drives().follow(file);
    ASSERT_TRUE(h.wait(1500));
    EXPECT_EQ(state().RecorderBrand, "");

    write("f removable " + folder.string());
    ASSERT_TRUE(h.wait(1500));
    EXPECT_EQ(state().RecorderBrand, "Olympus");
    EXPECT_EQ(state().RecorderDrive, "f");

    struct Bad {
        std::string edit;
        std::string said;
    };
    // The recorder's letter given to a file that is there: nothing could be found on it.
    const auto notAFolder = h.root() / "recorder.txt";
    writeFile(notAFolder, "not a recorder");
    const Bad bad[] = {
        {"f removable absent relative/folder", "line 2: the folder must be an absolute path"},
        {"f floppy absent /srv", "line 2: expected LETTER TYPE [absent] FOLDER"},
        {"f removable " + notAFolder.string(), "line 2: " + notAFolder.string() + " is not a folder"},
    };
    for (const Bad& b : bad) {
        ::testing::internal::CaptureStderr();
        write(b.edit);
        ASSERT_TRUE(h.wait(1500));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(said, ::testing::HasSubstr("the drives stay as they were")) << b.edit;
        EXPECT_THAT(said, ::testing::HasSubstr(b.said)) << b.edit;
        EXPECT_EQ(state().RecorderBrand, "Olympus") << b.edit;
    }
    ::testing::internal::CaptureStderr();
    writeFile(file, "c fixed " + (h.root() / "elsewhere").string() + "\nf removable absent " + folder.string() + "\n");
    ASSERT_TRUE(h.wait(1500));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr("drive c cannot move"));
    EXPECT_EQ(state().RecorderBrand, "Olympus");

    write("f removable absent " + folder.string());
    ASSERT_TRUE(h.wait(1500));
    EXPECT_EQ(state().RecorderBrand, "");
}

// The unplug wait asks the drive map too: "absent" put back on the line of a refused recorder
// ends "Disconnect".
TEST_F(DriveScanTest, TheUnplugWaitEndsWhenTheDriveMapFileMarksTheDriveAbsent) {
    auto folder = h.root() / "recorder";
    lay(folder, {"SYSTEM/GHCONF.INI", "dss/NOID0001.DSS"});
    const auto file = h.root() / "drives.map";
    auto write = [&](const char* absent) {
        writeFile(file, "c fixed " + (h.root() / "drives" / "c").string() + "\nf removable " + absent +
                            folder.string() + "\n");
    };
    write("absent ");
    h.drives().follow(file);
    h.answer("Unknown Recorder ID", "OK");
    // The unplug wait holds the program inside its tick: the edit comes from within it.
    vb::test::ScheduledActions at(h.app());
    bool disconnected = false;
    at.when([&] { return status() == "Disconnect"; },
            [&] {
                disconnected = true;
                write("absent ");
            });
    // Should the map not be heard, pulling the folder itself ends the wait, late.
    std::string statusBeforePull;
    at.at(h.app().now() + 4500, [&] {
        statusBeforePull = status();
        std::filesystem::rename(folder, h.root() / "pulled");
    });
    write("");
    ASSERT_TRUE(h.wait(5000));
    EXPECT_TRUE(disconnected);
    EXPECT_EQ(statusBeforePull, "Idle");
    EXPECT_TRUE(std::filesystem::exists(h.root() / "pulled/dss/NOID0001.DSS"));
}

TEST_F(DriveScanTest, FileBusyTest) {
    recorder('g');
    const std::string held = "g:\\held.dss", readOnly = "g:\\ro.dss", marked = "g:\\marked.dss";
    for (const auto& path : {held, readOnly, marked}) h.put(path, "data");
    h.faults().setHeld(held, true);
    h.files().setAttributes(readOnly, fs::Attr::ReadOnly);
    h.files().setAttributes(marked, fs::Attr::Hidden | fs::Attr::Archive);

    EXPECT_TRUE(IsFileBusy(program(), held));
    EXPECT_TRUE(IsFileBusy(program(), readOnly));
    EXPECT_EQ(h.files().getAttributes(readOnly), fs::Attr::ReadOnly);
    EXPECT_FALSE(IsFileBusy(program(), marked));
    EXPECT_EQ(h.files().getAttributes(marked), 0u);
    EXPECT_TRUE(IsFileBusy(program(), "g:\\gone.dss"));
}

}  // namespace
}  // namespace vb::import::test
