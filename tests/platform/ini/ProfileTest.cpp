// Reading and writing single keys of an initialisation file: what a read returns for each way a
// file can spell a key, and that a write changes one line and keeps every other byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "platform/ini/Profile.h"
#include "support/TestSupport.h"

namespace {

using vb::ini::getProfileString;
using vb::ini::putProfileString;

// One read: the file text, where nullopt stands for a file that does not exist, the names asked
// for with a default, and the two results expected back.
struct GetCase {
    const char* name;
    std::optional<std::string> file;
    const char* section;
    const char* key;
    const char* fallback;
    // Expected as UTF-8, even where the file holds Windows-1252 bytes.
    std::string value;
    // Counts the characters of the code page, not the bytes of value: "Müller" gives 6 although
    // its UTF-8 form takes 7 bytes.
    int copied;
};

// Blanks are trimmed before quotes are removed, so blanks inside a quoted value survive: "  x, y "
// comes back with all 7 characters. The default loses its trailing blanks as well, which is why a
// default of one blank ends as an empty value with a count of 0, while "d  " gives "d" and 1.
TEST(ProfileRead, EachSpellingOfAKeyReadsAsTheRecorderMeantIt) {
    // Longer than the 255 characters a read hands back, so the row using it must report 255 for
    // the count too, not the 300 in the file.
    const std::string longValue(300, 'x');
    const GetCase cases[] = {
        {"exact", "[DEVICE]\r\nVA=1\r\n", "DEVICE", "VA", " ", "1", 1},
        {"section and key in other case", "[device]\r\nva=1\r\n", "DEVICE", "VA", " ", "1", 1},
        {"blanks around key and value", "[DEVICE]\r\n  VA  =   on  \r\n", "DEVICE", "VA", " ", "on", 2},
        {"blanks in the section header", "[ DEVICE ]\r\nVA=2\r\n", "DEVICE", "VA", "", "2", 1},
        {"one pair of double quotes", "[A]\r\nK=\"  x, y \"\r\n", "A", "K", "", "  x, y ", 7},
        {"one pair of single quotes", "[A]\r\nK='q'\r\n", "A", "K", "", "q", 1},
        {"only one pair stripped", "[A]\r\nK=\"\"q\"\"\r\n", "A", "K", "", "\"q\"", 3},
        {"unmatched quote kept", "[A]\r\nK=\"q\r\n", "A", "K", "", "\"q", 2},
        {"value with a comma kept whole", "[A]\r\nK=AB12,AB12\r\n", "A", "K", "?", "AB12,AB12", 9},
        {"empty value", "[A]\r\nK=\r\n", "A", "K", "?", "", 0},
        {"missing key: default", "[A]\r\nJ=1\r\n", "A", "K", "?", "?", 1},
        {"missing key: blank default stripped", "[A]\r\n", "A", "K", " ", "", 0},
        {"missing section", "[B]\r\nK=1\r\n", "A", "K", "d  ", "d", 1},
        {"missing file", std::nullopt, "A", "K", "?", "?", 1},
        {"key of another section", "[A]\r\nJ=1\r\n[B]\r\nK=2\r\n", "A", "K", "-", "-", 1},
        {"first of two keys", "[A]\r\nK=1\r\nK=2\r\n", "A", "K", "", "1", 1},
        {"commented key", "[A]\r\n;K=1\r\n", "A", "K", "-", "-", 1},
        {"LF line ends", "[A]\nK=lf\n", "A", "K", "", "lf", 2},
        {"no line end at the end", "[A]\r\nK=last", "A", "K", "", "last", 4},
        {"300 characters cut to 255", "[A]\r\nK=" + longValue + "\r\n", "A", "K", "", std::string(255, 'x'), 255},
        {"Windows-1252 value", std::string("[A]\r\nK=M\xFCller\r\n"), "A", "K", "", "M\xC3\xBCller", 6},
    };
    for (const GetCase& c : cases) {
        // Works on the text alone, so no row needs a file on disk.
        auto got = getProfileString(c.file, c.section, c.key, c.fallback);
        EXPECT_EQ(got.value, c.value) << c.name;
        EXPECT_EQ(got.copied, c.copied) << c.name;
    }
}

// One write: the text before it, the key to put, and the complete text expected after it. As with
// reads, nullopt is a file that does not exist.
struct PutCase {
    const char* name;
    std::optional<std::string> file;
    const char* section;
    const char* key;
    const char* value;
    // The whole file, not just the changed line, so that a stray change to a comment, blank line
    // or line end elsewhere fails the row.
    const char* after;
};

// Names are matched without regard to case, but the line written takes the caller's spelling:
// tpmode=0 becomes TPMODE=2, while the header [device] stays as it was. A new key goes after the
// last line with text in its section, ahead of blank lines that part it from the next one. A last
// line without an end gets one first, or the new key would run on into its value. Line ends follow
// the file, and a new file gets CRLF.
TEST(ProfileWrite, OneLineChangesAndEveryOtherByteStays) {
    const PutCase cases[] = {
        {"replace in place, other case",
         "; recorder file\r\n[OTHER]\r\nX = 1 \r\n\r\n[device]\r\ntpmode=0\r\nWTMODE=1\r\n", "DEVICE", "TPMODE", "2",
         "; recorder file\r\n[OTHER]\r\nX = 1 \r\n\r\n[device]\r\nTPMODE=2\r\nWTMODE=1\r\n"},
        {"append to its section, before the blank line", "[A]\r\nK=1\r\n\r\n[B]\r\nL=2\r\n", "A", "NEW", "v",
         "[A]\r\nK=1\r\nNEW=v\r\n\r\n[B]\r\nL=2\r\n"},
        {"append to the last section without line end", "[A]\r\nK=1", "A", "J", "", "[A]\r\nK=1\r\nJ=\r\n"},
        {"a new section at the end", "[A]\r\nK=1\r\n", "GROUP", "NAME1", "x", "[A]\r\nK=1\r\n[GROUP]\r\nNAME1=x\r\n"},
        {"a new section after a last line without end", "[A]\r\nK=1", "B", "N", "x", "[A]\r\nK=1\r\n[B]\r\nN=x\r\n"},
        {"LF file keeps LF", "[A]\nK=1\n[B]\nL=2\n", "A", "M", "3", "[A]\nK=1\nM=3\n[B]\nL=2\n"},
        {"the value written as given", "[A]\r\nK=1\r\n", "A", "K", " two words, ", "[A]\r\nK= two words, \r\n"},
        {"a new file", std::nullopt, "AUTHORLIST", "NAME1", "AB12,AB12", "[AUTHORLIST]\r\nNAME1=AB12,AB12\r\n"},
        {"an empty section", "[A]\r\n[B]\r\n", "A", "K", "1", "[A]\r\nK=1\r\n[B]\r\n"},
    };
    for (const PutCase& c : cases) EXPECT_EQ(putProfileString(c.file, c.section, c.key, c.value), c.after) << c.name;
}

// Goes through the file system layer this time, with Windows paths that must find their file
// whatever the case of the name.
TEST(ProfileFile, APutReplacesTheFileWholeAndARefusedOneLeavesIt) {
    vb::test::TempDir dir;
    vb::fs::DriveMap drives;
    drives.mapDrive('e', dir.path(), vb::fs::DriveType::Removable);
    vb::fs::FileSystem files(drives);
    vb::test::writeFile(dir / "GHConf.ini", "[AUTHORLIST]\r\nNAME1=OLD1,OLD1\r\n[DEVICE]\r\nVERSION=x\r\n");

    // The path differs in case from GHConf.ini on disk, and the section and key differ from those
    // inside it. The existing file and line must still be found; only the key's spelling changes
    // to name1.
    EXPECT_TRUE(vb::ini::WritePrivateProfileString(files, "authorlist", "name1", "NEW2,NEW2", "e:\\ghconf.INI"));
    EXPECT_EQ(vb::test::readFile(dir / "GHConf.ini"), "[AUTHORLIST]\r\nname1=NEW2,NEW2\r\n[DEVICE]\r\nVERSION=x\r\n");
    EXPECT_EQ(vb::ini::GetPrivateProfileString(files, "AUTHORLIST", "NAME1", "?", "e:\\GHConf.ini").value, "NEW2,NEW2");

    // A read-only file must turn the write down and report false, with its bytes the same as after
    // the first put.
    files.setAttributes("e:\\GHConf.ini", vb::fs::Attr::ReadOnly);
    EXPECT_FALSE(vb::ini::WritePrivateProfileString(files, "DEVICE", "TPMODE", "1", "e:\\GHConf.ini"));
    EXPECT_EQ(vb::test::readFile(dir / "GHConf.ini"), "[AUTHORLIST]\r\nname1=NEW2,NEW2\r\n[DEVICE]\r\nVERSION=x\r\n");
    // The folder does not exist, so there is nowhere to put the file; a put creates a missing file
    // but not its folder.
    EXPECT_FALSE(vb::ini::WritePrivateProfileString(files, "A", "K", "1", "e:\\NoFolder\\x.ini"));
}

TEST(ProfileFile, APutKeepsTheHiddenSystemAndArchiveMarks) {
    using vb::fs::Attr;
    vb::test::TempDir dir;
    vb::fs::DriveMap drives;
    drives.mapDrive('e', dir.path(), vb::fs::DriveType::Removable);
    vb::fs::FileSystem files(drives);
    vb::test::writeFile(dir / "GHConf.ini", "[DEVICE]\r\nTPMODE=0\r\n");
    vb::test::writeFile(dir / "Other.ini", "[DEVICE]\r\nTPMODE=0\r\n");
    // Asserted, because the comparison after the put would prove nothing if the marks had never
    // been set.
    ASSERT_TRUE(files.setAttributes("e:\\GHConf.ini", Attr::Hidden | Attr::System | Attr::Archive));

    ASSERT_TRUE(vb::ini::WritePrivateProfileString(files, "DEVICE", "TPMODE", "1", "e:\\GHConf.ini"));
    EXPECT_EQ(vb::test::readFile(dir / "GHConf.ini"), "[DEVICE]\r\nTPMODE=1\r\n");
    EXPECT_EQ(files.getAttributes("e:\\GHConf.ini"), Attr::Hidden | Attr::System | Attr::Archive);
    // A file without marks gets none, and neither does a new one.
    ASSERT_TRUE(vb::ini::WritePrivateProfileString(files, "DEVICE", "TPMODE", "1", "e:\\Other.ini"));
    ASSERT_TRUE(vb::ini::WritePrivateProfileString(files, "DEVICE", "TPMODE", "1", "e:\\New.ini"));
    EXPECT_EQ(files.getAttributes("e:\\Other.ini"), Attr::Normal);
    EXPECT_EQ(files.getAttributes("e:\\New.ini"), Attr::Normal);
    // GHConf.ini is hidden and system, so the listing asks for such entries too. Comparing the
    // exact list makes a leftover working file show up as an extra name.
    EXPECT_EQ(*files.listFiles("e:\\", "*.*", Attr::Hidden | Attr::System),
              (std::vector<std::string>{"GHConf.ini", "New.ini", "Other.ini"}))
        << "no temporary left";
}

}  // namespace
