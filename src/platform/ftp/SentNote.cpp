#include "platform/ftp/SentNote.h"

#include "platform/fs/LogicalPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

namespace vb::ftp {

std::string sentNoteName(const std::string& name) { return fs::temporaryName(name, SentNoteSuffix); }

bool isSentNoteName(const std::string& name) { return fs::isTemporaryName(name, SentNoteSuffix); }

std::string fileMark(FILE* file) {
    struct stat st {};
    if (::fstat(fileno(file), &st) != 0) return {};
    std::ostringstream mark;
    mark << st.st_ino << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << ' '
         << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec;
    return mark.str();
}

namespace {

// One "key value" a line; the last line says the note is whole.
constexpr const char* kEnd = "end";
// The most a note holds: far more than any the program writes (a command and a server of a few
// hundred bytes, and a name for each "NAME.N" the server held beside the file). A note larger
// than this is damaged: it is neither believed nor read.
constexpr std::size_t kMostBytes = 1u << 20;

// The note's bytes; nothing when it cannot be read or is larger than any note is.
std::optional<std::string> noteBytes(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= kMostBytes) {
        // One byte more than it had tells a note that grew since, up to the most a note holds.
        std::string buffer(static_cast<std::size_t>(st.st_size) + 1, '\0');
        std::size_t got = 0;
        bool failed = false;
        while (got < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
            if (n < 0 && errno == EINTR) continue;
            failed = n < 0;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (!failed && got <= static_cast<std::size_t>(st.st_size)) bytes = buffer.substr(0, got);
    }
    ::close(fd);
    return bytes;
}

}  // namespace

// The note is not synced unless told: a killed program leaves it in the kernel's cache, which
// goes to the disk as ever, and one that a power cut takes (or leaves torn, without its last
// line) only means the file is sent again under the same name, with the same bytes. A note that
// carries a refusal just learnt is synced, as a power cut that took it would cost a second
// temporary on a server that keeps it for good.
bool writeSentNote(const std::filesystem::path& folder, const std::string& name, const SentNote& note, bool sync) {
    std::ostringstream text;
    text << "command " << note.command << "\nserver " << note.server << "\nlength " << note.length << "\nmark "
         << note.mark << "\n";
    if (note.heldSize) text << "held " << *note.heldSize << (note.heldTime.empty() ? "" : " ") << note.heldTime << "\n";
    if (note.listed) text << "listed\n";
    for (const auto& name : note.beside) text << "beside " << name << "\n";
    if (!note.part.empty()) text << "part " << note.part << "\n";
    if (note.refusals != 0) text << "refusals " << note.refusals << "\n";
    text << kEnd << "\n";
    const std::string bytes = text.str();
    if (bytes.size() > kMostBytes) {
        // Too large to be believed when read: no note, rather than an older one, stands beside it.
        removeSentNote(folder, name);
        return false;
    }
    const int fd = ::open((folder / sentNoteName(name)).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (ok && sync) ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::optional<SentNote> readSentNote(const std::filesystem::path& folder, const std::string& name) {
    const auto bytes = noteBytes(folder / sentNoteName(name));
    if (!bytes) return std::nullopt;
    std::istringstream in(*bytes);
    SentNote note;
    bool whole = false, hasLength = false;
    std::string line;
    while (std::getline(in, line)) {
        const auto blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (key == "command") note.command = value;
        else if (key == "server") note.server = value;
        else if (key == "mark") note.mark = value;
        else if (key == "length") {
            std::istringstream n(value);
            hasLength = static_cast<bool>(n >> note.length);
        } else if (key == "held") {
            std::istringstream n(value);
            std::int64_t size = 0;
            if (!(n >> size)) return std::nullopt;
            note.heldSize = size;
            n >> note.heldTime;
        } else if (key == "listed") note.listed = true;
        else if (key == "beside" && !value.empty()) note.beside.push_back(value);
        else if (key == "part") note.part = value;
        else if (key == "refusals") {
            std::istringstream n(value);
            if (!(n >> note.refusals) || note.refusals < 0) return std::nullopt;
        } else if (key == kEnd) whole = true;
    }
    if (!whole || !hasLength || note.command.empty() || note.mark.empty()) return std::nullopt;
    return note;
}

void removeSentNote(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(folder / sentNoteName(name), ec);
}

}  // namespace vb::ftp
