/*
 * Tests how drive letters and shares are tied to host folders, both by finding mounted volumes and
 * by loading a map file. Discovery reads a fake mount table in a temporary folder, so volumes are
 * plugged in and out by rewriting that text. The map file tests cover saving and loading, the
 * refusal of bad lines with their numbers, and how environment variables choose the file and the
 * default drive.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs/DriveMap.h"
#include "platform/fs/FileSystem.h"
#include "support/TestSupport.h"

namespace vb::fs {
namespace {

using vb::test::TempDir;

// Removable volumes found through a fake mount table in a temporary folder.
class MountDiscoveryTest : public ::testing::Test {
protected:
    MountDiscoveryTest() {
        std::filesystem::create_directories(media / "u");
        std::filesystem::create_directories(run / "u");
    }
    // Only makes the folder. It counts as mounted once setMounts() lists it in the table.
    std::filesystem::path mount(const std::filesystem::path& point) {
        std::filesystem::create_directories(point);
        return point;
    }
    // Each call replaces the whole table, so a volume left out is unplugged. Two ordinary system
    // lines come first, which discovery has to pass over.
    void setMounts(const std::vector<std::pair<std::filesystem::path, std::string>>& points) {
        std::string text = "/dev/vda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\n";
        for (const auto& [p, type] : points) {
            std::string escaped;
            // The kernel writes a space in a mount point as \040, its octal code, because spaces
            // separate the fields: "REC A" becomes "REC\040A".
            for (char ch : p.string()) escaped += ch == ' ' ? std::string("\\040") : std::string(1, ch);
            text += "/dev/sdb1 " + escaped + " " + type + " rw 0 0\n";
        }
        vb::test::writeFile(mounts, text);
    }
    MountDiscovery where() const { return MountDiscovery{mounts, {media, run}}; }

    TempDir tmp;
    // These are initialised from tmp, so they must be declared after it.
    std::filesystem::path media = tmp / "media", run = tmp / "run-media", mounts = tmp / "mounts";
};

TEST_F(MountDiscoveryTest, MountedVolumesGetFreeLettersFromDInMountPointOrder) {
    auto a = mount(media / "u" / "REC A"), b = mount(run / "u" / "B"), direct = mount(media / "stick");
    mount(media / "u" / "EMPTY");                     // a folder with nothing mounted on it
    auto deep = mount(media / "u" / "x" / "deeper");  // too far below a root
    // Listed out of order on purpose. The last two must get no letter: one lies too deep below a
    // root, the other outside both roots.
    setMounts({{b, "vfat"}, {a, "vfat"}, {direct, "iso9660"}, {deep, "vfat"}, {tmp / "elsewhere", "vfat"}});

    DriveMap map;
    map.mapDrive('c', tmp.path(), DriveType::Fixed);
    map.mapDrive('d', tmp.path(), DriveType::Fixed);  // taken: discovery starts at the next free one
    map.discoverMounts(where());

    // Sorted by mount point: media/stick, media/u/REC A, run-media/u/B.
    ASSERT_TRUE(map.drive('e'));
    EXPECT_EQ(map.drive('e')->root, direct);
    // The type follows the file system: iso9660 gives CdRom, vfat gives Removable.
    EXPECT_EQ(map.drive('e')->type, DriveType::CdRom);
    EXPECT_EQ(map.drive('f')->root, a);
    EXPECT_EQ(map.drive('f')->type, DriveType::Removable);
    EXPECT_EQ(map.drive('g')->root, b);
    // With c and d taken, the three valid volumes fill e, f and g, so a drive h would mean that
    // one of the two unwanted mounts was accepted.
    EXPECT_FALSE(map.drive('h'));
    EXPECT_EQ(map.drive('d')->type, DriveType::Fixed);
}

TEST_F(MountDiscoveryTest, LetterKeptAcrossReplugAndAbsentWhileUnplugged) {
    auto a = mount(media / "u" / "A"), b = mount(media / "u" / "B");
    setMounts({{a, "vfat"}, {b, "vfat"}});
    DriveMap map;
    // A gets d and B gets e. discoverMounts() is not called again in this test, so the later
    // changes must be noticed from the table itself.
    map.discoverMounts(where());
    FileSystem files(map);
    vb::test::writeFile(b / "DSS_FLDA" / "x.dss", "1");
    EXPECT_TRUE(files.fileExists("e:\\dss_flda\\X.DSS"));

    setMounts({{a, "vfat"}});  // B unplugged
    EXPECT_FALSE(files.drivePresent('e'));
    EXPECT_FALSE(files.fileExists("e:\\dss_flda\\X.DSS"));
    EXPECT_TRUE(files.drivePresent('d'));

    auto c = mount(media / "u" / "C");
    // e is free to look at but still belongs to B, so C gets f.
    setMounts({{a, "vfat"}, {c, "vfat"}});  // a new volume does not take B's letter
    EXPECT_TRUE(files.drivePresent('f'));
    EXPECT_EQ(map.drive('f')->root, c);

    // B is back under e, and its file is found by the same path as before.
    setMounts({{a, "vfat"}, {b, "vfat"}, {c, "vfat"}});
    EXPECT_TRUE(files.fileExists("e:\\dss_flda\\X.DSS"));
}

TEST(MountTable, KernelTableReportsChangesOnlyAfterTheyHappen) {
    MountWatch watch("/proc/self/mounts");
    // True before the first read, so a new watch leads its user to load the table; read() then
    // settles it until the next change.
    EXPECT_TRUE(watch.changed());
    EXPECT_FALSE(watch.read().empty());
    EXPECT_FALSE(watch.changed());
    // The second line has a single field and is skipped without spoiling the first, whose \040 is
    // turned back into a space.
    auto entries = parseMounts("/dev/sdb1 /media/u/REC\\040ONE vfat rw 0 0\nbroken\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mountPoint, "/media/u/REC ONE");
    EXPECT_EQ(entries[0].fsType, "vfat");
}

TEST(DriveMapFile, SavedMapLoadsBackTheSame) {
    TempDir tmp;
    DriveMap map;
    map.mapDrive('C', tmp / "c drive", DriveType::Fixed);
    // The last argument marks the drive as absent, a state that has to survive saving and loading.
    map.mapDrive('f', tmp / "rec", DriveType::Removable, false);
    map.mapDrive('n', tmp / "net", DriveType::Network);
    ASSERT_TRUE(map.mapShare("\\\\Server\\Dict", tmp / "share"));
    std::string error;
    // The cfg folder does not exist yet, so save() has to make it.
    ASSERT_TRUE(map.save(tmp / "cfg" / "drives", error)) << error;

    DriveMap back;
    ASSERT_TRUE(back.load(tmp / "cfg" / "drives", error)) << error;
    EXPECT_EQ(back.drive('c')->root, tmp / "c drive");
    EXPECT_EQ(back.drive('f')->type, DriveType::Removable);
    EXPECT_FALSE(back.drive('f')->present);
    EXPECT_EQ(back.drive('n')->type, DriveType::Network);
    // Server and share names are matched without regard to case.
    EXPECT_EQ(back.shareRoot("SERVER", "dict"), tmp / "share");
    EXPECT_FALSE(back.discovering());
    EXPECT_FALSE(back.drive('d'));
}

TEST(DriveMapFile, BadLinesAreRefusedAndTheMapKept) {
    TempDir tmp;
    const char* bad[] = {
        "c fixed relative/folder\n", "c floppy /x\n",     "cc fixed /x\n",
        "share \\\\server /x\n",     "automount maybe\n", "c fixed\n",
    };
    for (const char* text : bad) {
        // The comment line in front makes the bad line number 2, which shows that comment lines
        // are counted.
        vb::test::writeFile(tmp / "drives", std::string("# comment\n") + text);
        DriveMap map;
        map.mapDrive('z', tmp.path(), DriveType::Fixed);
        std::string error;
        EXPECT_FALSE(map.load(tmp / "drives", error)) << text;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        // A failed load leaves the mapping made beforehand in place.
        EXPECT_TRUE(map.drive('z')) << text;
    }
}

// Every fault of the file is named at once, with its line, and a letter or share given twice
// is one of them: the later line would otherwise win unseen.
TEST(DriveMapFile, EveryBadLineIsReportedWithItsNumberAndTwiceMappedLettersAreRefused) {
    TempDir tmp;
    vb::test::writeFile(tmp / "drives",
                        "c fixed /srv/c\n"
                        "f removable absent /srv/rec\n"
                        "C fixed /srv/other\n"
                        "g floppy /x\n"
                        "share \\\\srv\\dict /srv/d\n"
                        "share \\\\SRV\\Dict /srv/e\n"
                        "automount maybe\n");
    DriveMap map;
    std::string error;
    ASSERT_FALSE(map.load(tmp / "drives", error));
    for (const char* part : {"line 3: drive c is mapped already on line 1", "line 4: expected LETTER TYPE",
                             "line 6: the share", "mapped already on line 5", "line 7: expected automount"})
        EXPECT_NE(error.find(part), std::string::npos) << part << " in\n" << error;
    EXPECT_EQ(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(map.drive('c'));
}

TEST(DriveMapFile, ConfigPlaceAndDefaultDriveFollowTheEnvironment) {
    TempDir tmp;
    ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    ::unsetenv("VOXBRIDGE_DRIVES");
    EXPECT_EQ(DriveMap::configFile(), tmp / "config" / "voxbridge" / "drives");
    std::string error;
    // There is no file at that place yet. This is not an error: drive c falls under the data
    // folder and discovery is on.
    auto map = DriveMap::fromConfig(error);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->drive('c')->root, tmp / "data" / "voxbridge" / "c");
    EXPECT_TRUE(map->discovering());

    vb::test::writeFile(tmp / "mine", "c fixed /srv/c   # the office drive\nautomount off\n");
    ::setenv("VOXBRIDGE_DRIVES", (tmp / "mine").c_str(), 1);
    // The variable names the file directly and wins over the config folder. The text after # is
    // dropped together with the spaces before it, so the root is exactly "/srv/c".
    map = DriveMap::fromConfig(error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->drive('c')->root, "/srv/c");
    EXPECT_FALSE(map->discovering());
    ::unsetenv("VOXBRIDGE_DRIVES");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vb::fs
