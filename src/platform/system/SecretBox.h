#pragma once
// Protection of secrets at rest (the FTP passwords of the settings database) with a key that
// belongs to the user: a random 32-byte key in a file only its owner may read, created on
// first use. A protected value is "vbx1:" + base64(nonce | sealed text); any other stored value
// is an older clear value and is read as it stands.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vb::sys {

// A key file that cannot be made, read or trusted. The message names the file, never the key.
class SecretError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecretBox {
public:
    static constexpr std::string_view kMarker = "vbx1:";

    // $VOXBRIDGE_KEY_FILE, else $XDG_CONFIG_HOME/voxbridge/secret.key, else
    // ~/.config/voxbridge/secret.key.
    static std::filesystem::path defaultKeyFile();

    // Loads the key, creating the file (mode 0600, in a folder made 0700) when it is missing.
    // Refuses a key file that is not a regular file of this user, that others may read or
    // write, or that does not hold exactly one key.
    explicit SecretBox(const std::filesystem::path& keyFile);
    ~SecretBox();
    SecretBox(const SecretBox&) = delete;
    SecretBox& operator=(const SecretBox&) = delete;

    std::string protect(std::string_view clear) const;
    // The clear value; an unmarked value unchanged; nullopt when a marked value does not open
    // with this key (tampered, or sealed with another user's key).
    std::optional<std::string> unprotect(std::string_view stored) const;

    static bool isProtected(std::string_view stored);

private:
    unsigned char* key_ = nullptr;  // in guarded memory that is never swapped out
};

}  // namespace vb::sys
