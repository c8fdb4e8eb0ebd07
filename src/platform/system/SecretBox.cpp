/*
 * Seals short texts with libsodium's secretbox under a key kept in a file. The constructor makes
 * the file if it is missing, then reads it through the same checks whether new or old, and holds
 * the key until destruction. protect and unprotect share nothing but that key, and each sealed
 * value carries its own nonce.
 */
#include "platform/system/SecretBox.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vb::sys {
namespace {

constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kMacBytes = crypto_secretbox_MACBYTES;

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file) {
    throw SecretError(what + ": " + file.string());
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Succeeds only if the file holds exactly n bytes: with n = 32, a file of 31 ends the loop early
// and one of 33 fails the extra read.
bool readAll(int fd, unsigned char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0;  // exactly n bytes
}

bool writeAll(int fd, const unsigned char* data, std::size_t n) {
    std::size_t put = 0;
    while (put < n) {
        ssize_t w = ::write(fd, data + put, n - put);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        put += static_cast<std::size_t>(w);
    }
    return true;
}

// The checks look at the open descriptor, not the path, so the file examined is the file read even
// if the name is changed meanwhile. O_NOFOLLOW makes the open fail when the last path component is
// a symbolic link.
void loadKey(const std::filesystem::path& file, unsigned char* key) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) fail("Cannot open the key file", file);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) fail("The key file is not a regular file", file);
    if (st.st_uid != ::geteuid()) fail("The key file belongs to another user", file);
    // 077 masks the group's and others' bits: 0600 leaves 0 and passes, 0640 leaves 040 and is
    // refused.
    if ((st.st_mode & 077) != 0) fail("The key file may be read or written by other users", file);
    if (!readAll(fd.get(), key, kKeyBytes)) fail("The key file does not hold a key", file);
}

// Writes a fresh key under a temporary name and links it into place, so a reader never sees a
// half-written key and a key another process made meanwhile is never replaced.
void createKey(const std::filesystem::path& file) {
    std::error_code ec;
    const auto dir = file.parent_path();
    if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
        std::filesystem::create_directories(dir.parent_path(), ec);
        // EEXIST means that another process made the folder first, which is fine.
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) fail("Cannot make the key folder", dir);
    }
    unsigned char key[kKeyBytes];
    randombytes_buf(key, sizeof key);
    char suffix[17];
    // Two 32-bit numbers in hex take 16 characters, and the terminator fills the 17th.
    std::snprintf(suffix, sizeof suffix, "%08x%08x", randombytes_random(), randombytes_random());
    const auto temp = std::filesystem::path(file).concat(std::string(".tmp-") + suffix);
    {
        Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0) fail("Cannot create the key file", file);
        // The umask can take bits from the mode given to open, so it is set again. The fsync comes
        // before the link, so that the final name does not appear ahead of the key's bytes.
        bool ok = ::fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), key, sizeof key) && ::fsync(fd.get()) == 0;
        sodium_memzero(key, sizeof key);
        if (!ok) {
            ::unlink(temp.c_str());
            fail("Cannot write the key file", file);
        }
    }
    // Unlike rename, link fails with EEXIST if the name is taken. The other process's key then
    // stands, and the constructor loads that one.
    const bool linked = ::link(temp.c_str(), file.c_str()) == 0;
    // Saved because the unlink may overwrite errno.
    const int linkErrno = errno;
    ::unlink(temp.c_str());
    if (!linked && linkErrno != EEXIST) fail("Cannot create the key file", file);
}

}  // namespace

std::filesystem::path SecretBox::defaultKeyFile() {
    if (const char* f = std::getenv("VOXBRIDGE_KEY_FILE"); f && *f) return f;
    std::filesystem::path config;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
        config = x;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = std::filesystem::path(home) / ".config";
    } else {
        throw SecretError("No folder for the key file: neither XDG_CONFIG_HOME nor HOME is set");
    }
    return config / "voxbridge" / "secret.key";
}

SecretBox::SecretBox(const std::filesystem::path& keyFile) {
    // A library that is already initialised returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) throw SecretError("The cryptography library cannot start");
    key_ = static_cast<unsigned char*>(sodium_malloc(kKeyBytes));
    if (!key_) throw SecretError("No memory for the key");
    try {
        struct stat st {};
        // lstat sees a dangling link as present, so no key is created for it and loadKey refuses
        // it.
        if (::lstat(keyFile.c_str(), &st) != 0) {
            if (errno != ENOENT) fail("Cannot inspect the key file", keyFile);
            createKey(keyFile);
        }
        loadKey(keyFile, key_);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the key memory is
        // freed here.
        sodium_free(key_);
        throw;
    }
}

SecretBox::~SecretBox() { sodium_free(key_); }

bool SecretBox::isProtected(std::string_view stored) { return stored.substr(0, kMarker.size()) == kMarker; }

std::string SecretBox::protect(std::string_view clear) const {
    std::vector<unsigned char> sealed(kNonceBytes + kMacBytes + clear.size());
    // A fresh nonce for each call: the same text seals differently every time, and repeating a
    // nonce under one key would expose the texts.
    randombytes_buf(sealed.data(), kNonceBytes);
    crypto_secretbox_easy(sealed.data() + kNonceBytes, reinterpret_cast<const unsigned char*>(clear.data()),
                          clear.size(), sealed.data(), key_);
    // The encoded length includes the terminator, which the resize below drops. "abc" seals to 24
    // + 16 + 3 = 43 bytes, so 60 base64 characters, or 65 with the marker.
    std::string b64(sodium_base64_encoded_len(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
    b64.resize(std::strlen(b64.c_str()));
    return std::string(kMarker) + b64;
}

std::optional<std::string> SecretBox::unprotect(std::string_view stored) const {
    if (!isProtected(stored)) return std::string(stored);
    const std::string_view b64 = stored.substr(kMarker.size());
    if (b64.empty()) return std::nullopt;
    // Decoded bytes never outnumber their base64 characters, so this is room enough.
    std::vector<unsigned char> sealed(b64.size());
    std::size_t len = 0;
    // With no end pointer passed, trailing characters that are not base64 make the decoding fail.
    // The length check keeps the subtraction below from wrapping.
    if (sodium_base642bin(sealed.data(), sealed.size(), b64.data(), b64.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        len < kNonceBytes + kMacBytes)
        return std::nullopt;
    std::string clear(len - kNonceBytes - kMacBytes, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), sealed.data() + kNonceBytes,
                                   len - kNonceBytes, sealed.data(), key_) != 0)
        return std::nullopt;
    return clear;
}

}  // namespace vb::sys
