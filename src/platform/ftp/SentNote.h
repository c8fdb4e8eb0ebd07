#pragma once
// The note an upload keeps beside its staged file while the server may hold the file under
// its own name, or whole under a temporary, without having said so. It is written, and on the
// disk, before the store of a temporary, the rename from the proved temporary or a store under
// the file's own name goes out, and otherwise left for the caller to remove with the staged
// file. A staged file whose note names its
// server, its length and its content is one whose last command's answer may have been lost:
// the upload finishes the proof from the note (UploadProtocol.h) before it sends the file
// again. Without a note a file is always sent.
//
// The note holds no credential: the command, the server with the account's name and the
// folder, the file's length and its mark (what the file system knows of it, fileMark), for a
// store under the file's name what the server held before it went out, and what the server is
// known to refuse.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vb::ftp {

inline constexpr std::string_view SentNoteSuffix = ".vbsent";

// The note's name beside the staged file `name`: hidden, never a dictation's name.
std::string sentNoteName(const std::string& name);
bool isSentNoteName(const std::string& name);

struct SentNote {
    std::string command;  // "RNFR TEMPORARY": the rename from that temporary; "STOR NAME": a store
                          // under the file's name or a temporary; "REFUSED": a rename refused
    std::string server;   // where it went: account, host and folder
    std::int64_t length = 0;
    std::string mark;  // of the staged file, fileMark
    // Before a store: the entry the server held under the name (its size, and its time where the
    // server told one), whether the folder could be listed, the names "NAME.N" held beside it,
    // and a name under which an earlier cut store of this file left a part of it.
    std::optional<std::int64_t> heldSize{};
    std::string heldTime{};
    bool listed = false;
    std::vector<std::string> beside{};
    std::string part{};
    // What the server was known to refuse (Refuses* of FtpEngine.h) when the note was written.
    int refusals = 0;
    bool operator==(const SentNote&) const = default;
};

// What the file system knows of an open file that changes whenever its content does: its
// inode, length, and modification and change times to the nanosecond; empty when it cannot be
// told. A file staged anew (written under a temporary name and renamed) or written over in
// place has another mark, so a note tells the very file it was written for without a byte of
// it being read again.
std::string fileMark(FILE* file);
// Writes the note, to the disk with `sync`; false when it could not. A note larger than any note
// is read (1 MiB, far beyond what a picture of a server folder holds) is not written, and none is
// left beside the file then.
bool writeSentNote(const std::filesystem::path& folder, const std::string& name, const SentNote& note,
                   bool sync = false);
// The note beside `name`; nothing when there is none, it cannot be read whole, or it is larger
// than any note (damaged: nothing of it is read then).
std::optional<SentNote> readSentNote(const std::filesystem::path& folder, const std::string& name);
void removeSentNote(const std::filesystem::path& folder, const std::string& name);

}  // namespace vb::ftp
