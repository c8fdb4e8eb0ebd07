#include "platform/ftp/SentNote.h"

#include "platform/fs/LogicalPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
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

// One "key value" a line; the last line says the note is whole.
constexpr const char* kEnd = "end";

// The note is not synced: a killed program leaves it in the kernel's cache, which goes to the
// disk as ever, and one that a power cut takes (or leaves torn, without its last line) only
// means the file is sent again under the same name, with the same bytes.
bool writeSentNote(const std::filesystem::path& folder, const std::string& name, const SentNote& note) {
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
    const int fd = ::open((folder / sentNoteName(name)).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok;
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
