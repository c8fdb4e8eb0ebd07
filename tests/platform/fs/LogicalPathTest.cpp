/*
 * Checks the text rules for drive and share paths without touching a disk. parseLogicalPath either
 * brings a spelling to one form or yields an empty result, and the tests then read that form
 * through text(), key() and parent(). isSafeName judges a single folder entry, and matchesWildcard
 * compares a pattern with such a name. Tables hold most of the cases, and a failing row prints its
 * input.
 */
#include <gtest/gtest.h>

#include "platform/fs/LogicalPath.h"
#include "platform/fs/Wildcard.h"

namespace vb::fs {
namespace {

// The letter case of a drive or share stays as written; what changes is separators, dots and a
// trailing separator. Server and share together form a root, so two ".." after \\server\share
// leave \\server\share.
TEST(LogicalPath, NormalisesSeparatorsDotsAndDoubledSeparators) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\Norvane\\Voxbridge", "C:\\Norvane\\Voxbridge"},
        {"c:/Norvane/Voxbridge/", "c:\\Norvane\\Voxbridge"},
        {"C:\\\\Norvane\\\\\\x", "C:\\Norvane\\x"},
        {"C:\\.\\a\\.\\b", "C:\\a\\b"},
        {"C:\\a\\..\\b", "C:\\b"},
        {"C:\\..\\..\\a", "C:\\a"},  // ".." stops at the root
        {"C:\\a\\..\\..", "C:\\"},
        {"e:\\", "e:\\"},
        {"\\\\server\\share\\dir\\f.wav", "\\\\server\\share\\dir\\f.wav"},
        {"//server/share/dir", "\\\\server\\share\\dir"},
        {"\\\\server\\share\\..\\..\\x", "\\\\server\\share\\x"},
        {"\\\\Server\\Share", "\\\\Server\\Share"},
    };
    for (const auto& c : cases) {
        auto p = parseLogicalPath(c.in);
        ASSERT_TRUE(p) << c.in;
        EXPECT_EQ(p->text(), c.out) << c.in;
    }
}

TEST(LogicalPath, MalformedPathsNameNothing) {
    // Built by appending, because a literal read as a C string would end at the zero and test
    // C:\a, which is a good path.
    const std::string withNul = std::string("C:\\a") + '\0' + "b";
    const char* cases[] = {
        "",
        ":\\VoiceRec\\Alarm",
        "\\:\\A",
        "C:Typed\\",
        "C:",
        "C",
        "\\A",
        "/A",
        "relative\\x",
        "..\\x",
        "\\\\server",
        "\\\\server\\",
        "1:\\x",
        "C:\\a:b",
        "C:\\a\\*.*",
        "C:\\a?",
        "C:\\a\\...",
        "C:\\a\x01",
        "\\\\?\\C:\\x",
        "\\\\.\\pipe\\x",
        "\\\\..\\share",
    };
    for (const char* c : cases) EXPECT_FALSE(parseLogicalPath(c)) << c;
    EXPECT_FALSE(parseLogicalPath(withNul));
}

TEST(LogicalPath, KeyIgnoresCaseAndParentStopsAtRoot) {
    EXPECT_EQ(parseLogicalPath("C:\\Dss\\A.DSS")->key(), parseLogicalPath("c:/dss/a.dss")->key());
    auto root = *parseLogicalPath("f:\\");
    // The parent of a root is again a root, so a loop that climbs with parent() has to stop on
    // isRoot().
    EXPECT_TRUE(root.parent().isRoot());
    EXPECT_EQ(parseLogicalPath("f:\\dss\\x.dss")->parent().text(), "f:\\dss");
}

TEST(SafeName, RefusesNamesThatLeaveTheirFolder) {
    for (const char* bad : {"", ".", "..", "...", "a\\b", "a/b", "c:x", "a\tb", "a\x7f", "*.dss", "a?", "a|b", "\"q\""})
        EXPECT_FALSE(isSafeName(bad)) << bad;
    for (const char* good : {"KT05012.DSS", ".hidden", "a b", "C`Typed=a.wav", "x;y", "a.b.c"})
        EXPECT_TRUE(isSafeName(good)) << good;
}

// "?" takes exactly one character, "*.*" also matches a name without a dot, and "*." matches
// README but not a.txt.
TEST(Wildcard, DosMatching) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.dss", "KT05012.DSS", true},
        {"*.DSS", "kt05012.dss", true},
        {"*.dss", "KT05012.DSSX", false},
        {"*.dss", "dss", false},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"KT*.*", "KT05", true},
        {"*", "anything.at.all", true},
        {"?", "a", true},
        {"?", "ab", false},
        {"?", "", false},
        {"KT???.dss", "KT050.dss", true},
        {"KT???.dss", "KT05.dss", false},
        {"KT???.dss", "KT0500.dss", false},
        {"*.usr", "AB.usr", true},
        {"*.", "README", true},
        {"*.", "a.txt", false},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbY", false},
        {"", "a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

}  // namespace
}  // namespace vb::fs
