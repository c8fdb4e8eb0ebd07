// The per-user secret protection: sealing, opening, and the key file's creation and checks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/system/SecretBox.h"
#include "support/TestSupport.h"

namespace vb::sys {
namespace {

using test::modeOf;

TEST(SecretBox, SealsAndOpensWithTheSameKeyOnly) {
    test::TempDir dir;
    // Folder "a" does not exist yet; making the box creates it along with the key.
    SecretBox box(dir / "a" / "secret.key");
    const std::string sealed = box.protect("pa'ss wörd");
    EXPECT_TRUE(SecretBox::isProtected(sealed));
    EXPECT_EQ(sealed.find("pa'ss"), std::string::npos);
    // Sealing the same text twice must differ, or equal secrets could be recognised by their equal
    // sealed forms.
    EXPECT_NE(box.protect("pa'ss wörd"), sealed);  // a fresh nonce each time
    EXPECT_EQ(box.unprotect(sealed), "pa'ss wörd");
    EXPECT_EQ(box.unprotect(box.protect("")), "");

    SecretBox again(dir / "a" / "secret.key");  // the key file is reused, not replaced
    EXPECT_EQ(again.unprotect(sealed), "pa'ss wörd");

    SecretBox other(dir / "b" / "secret.key");
    // Another key gives nullopt, not an exception and not garbled text.
    EXPECT_EQ(other.unprotect(sealed), std::nullopt);
}

TEST(SecretBox, UnmarkedValuesPassAndDamagedOnesFail) {
    test::TempDir dir;
    SecretBox box(dir / "secret.key");
    // A value without the mark is handed back as it is, so settings stored in clear still work.
    EXPECT_EQ(box.unprotect("legacy clear"), "legacy clear");
    EXPECT_EQ(box.unprotect(""), "");
    std::string sealed = box.protect("secret");
    std::string flipped = sealed;
    // Index 10 lies beyond the five characters of "vbx1:", so the mark stays intact and the damage
    // is in the sealed data. Choosing between A and B ensures a real change that is still a base64
    // letter.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    // Anything that carries the mark must open completely or give nullopt; it never falls back to
    // being read as clear text. Cutting four characters removes one whole base64 group, so the
    // damage cannot be told from an uneven length.
    for (const std::string& bad : {flipped, sealed.substr(0, sealed.size() - 4), std::string("vbx1:"),
                                   std::string("vbx1:!!!not base64!!!"), sealed + "AAAA"})
        EXPECT_EQ(box.unprotect(bad), std::nullopt) << bad;
}

TEST(SecretBox, CreatesAnOwnerOnlyKeyFile) {
    test::TempDir dir;
    const auto key = dir / "config" / "voxbridge" / "secret.key";
    SecretBox box(key);
    // Read and write for the owner alone; the folder made for it also needs the search bit, hence
    // 0700.
    EXPECT_EQ(modeOf(key), 0600u);
    EXPECT_EQ(modeOf(key.parent_path()), 0700u);
    EXPECT_EQ(std::filesystem::file_size(key), 32u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(key.parent_path()), {}), 1);  // no temp left
}

TEST(SecretBox, RefusesKeyFilesItCannotTrust) {
    test::TempDir dir;
    const auto key = dir / "secret.key";
    { SecretBox create(key); }
    // Kept to show at the end that none of the refusals rewrote the key.
    const std::string bytes = test::readFile(key);

    // 0644 lets others read the key and 0620 lets the group write it; either is enough to refuse
    // it. Back at 0600 the same file is accepted, so the mode alone was the reason.
    std::filesystem::permissions(key, std::filesystem::perms(0644));
    EXPECT_THROW(SecretBox{key}, SecretError);
    std::filesystem::permissions(key, std::filesystem::perms(0620));
    EXPECT_THROW(SecretBox{key}, SecretError);
    std::filesystem::permissions(key, std::filesystem::perms(0600));
    EXPECT_NO_THROW(SecretBox{key});

    test::writeFile(dir / "short.key", "too short");
    // Given the right mode, so that only the length can be what is refused.
    std::filesystem::permissions(dir / "short.key", std::filesystem::perms(0600));
    EXPECT_THROW(SecretBox{dir / "short.key"}, SecretError);
    EXPECT_EQ(test::readFile(dir / "short.key"), "too short");  // never replaced

    // The link leads to a good key, so the refusal is about the link itself.
    std::filesystem::create_symlink(key, dir / "link.key");
    EXPECT_THROW(SecretBox{dir / "link.key"}, SecretError);
    EXPECT_EQ(test::readFile(key), bytes);
}

TEST(SecretBox, DefaultKeyFileFollowsTheUsersConfigFolder) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const char* savedKey = std::getenv("VOXBRIDGE_KEY_FILE");
    // Copied before the environment is changed, because the pointers from getenv may not outlive a
    // setenv or unsetenv.
    std::string keepConfig = saved ? saved : "", keepKey = savedKey ? savedKey : "";
    ::unsetenv("VOXBRIDGE_KEY_FILE");
    ::setenv("XDG_CONFIG_HOME", "/home/u/.cfg", 1);
    EXPECT_EQ(SecretBox::defaultKeyFile(), "/home/u/.cfg/voxbridge/secret.key");
    ::setenv("VOXBRIDGE_KEY_FILE", "/run/k", 1);
    // The key file variable wins over the config folder, which is still set here.
    EXPECT_EQ(SecretBox::defaultKeyFile(), "/run/k");
    // The pointer now only tells whether the variable was set, so one that was unset is removed
    // again rather than left empty.
    saved ? ::setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedKey ? ::setenv("VOXBRIDGE_KEY_FILE", keepKey.c_str(), 1) : ::unsetenv("VOXBRIDGE_KEY_FILE");
}

}  // namespace
}  // namespace vb::sys
