#include "platform/ftp/SentNote.h"

#include "platform/fs/LogicalPath.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vb::ftp {

std::string sentNoteName(const std::string& name) { return fs::temporaryName(name, SentNoteSuffix); }

bool isSentNoteName(const std::string& name) { return fs::isTemporaryName(name, SentNoteSuffix); }

std::string contentDigest(FILE* file) {
    if (sodium_init() < 0) return {};
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    std::rewind(file);
    unsigned char buffer[64 * 1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) crypto_generichash_update(&state, buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::rewind(file);
    if (failed) return {};
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash_final(&state, hash, sizeof hash);
    char hex[2 * sizeof hash + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

namespace {

bool syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// One "key value" a line; the last line says the note is whole.
constexpr const char* kEnd = "end";

}  // namespace

bool writeSentNote(const std::filesystem::path& folder, const std::string& name, const SentNote& note) {
    const auto path = folder / sentNoteName(name);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "command " << note.command << "\nserver " << note.server << "\nlength " << note.length << "\ndigest "
            << note.digest << "\n" << kEnd << "\n";
        out.flush();
        if (!out) return false;
    }
    return syncPath(path, O_RDONLY) && syncPath(folder, O_RDONLY | O_DIRECTORY);
}

std::optional<SentNote> readSentNote(const std::filesystem::path& folder, const std::string& name) {
    std::ifstream in(folder / sentNoteName(name), std::ios::binary);
    if (!in) return std::nullopt;
    SentNote note;
    bool whole = false, hasLength = false;
    std::string line;
    while (std::getline(in, line)) {
        const auto blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (key == "command") note.command = value;
        else if (key == "server") note.server = value;
        else if (key == "digest") note.digest = value;
        else if (key == "length") {
            std::istringstream n(value);
            hasLength = static_cast<bool>(n >> note.length);
        } else if (key == kEnd) whole = true;
    }
    if (!whole || !hasLength || note.command.empty() || note.digest.empty()) return std::nullopt;
    return note;
}

void removeSentNote(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(folder / sentNoteName(name), ec);
}

}  // namespace vb::ftp
