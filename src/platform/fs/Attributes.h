#pragma once
// DOS file attributes on a Linux file system.
//
// Read-only is the owner's write bit (so a FAT volume's real mark is used). Hidden, system
// and archive are the real marks on a FAT volume, an extended attribute elsewhere; where
// neither is available only a leading "." marks a file hidden. A leading "." always counts
// as hidden.
#include <filesystem>
#include <optional>
#include <string>

namespace vb::fs {

struct Attr {
    static constexpr unsigned Normal = 0;
    static constexpr unsigned ReadOnly = 1;
    static constexpr unsigned Hidden = 2;
    static constexpr unsigned System = 4;
    static constexpr unsigned Directory = 16;
    static constexpr unsigned Archive = 32;
};

// The attributes of a file or folder (Directory set for a folder); nullopt when missing.
std::optional<unsigned> readAttributes(const std::filesystem::path& host, std::string& error);
// Sets ReadOnly, Hidden, System and Archive as given (other bits ignored). Fails when a mark
// cannot be kept on this file system (hidden or system without extended attributes).
bool writeAttributes(const std::filesystem::path& host, unsigned attributes, std::string& error);
// The read-only mark alone, which every write, delete and rename must respect.
bool isReadOnly(const std::filesystem::path& host);

// The hidden, system and archive marks kept for an entry (not what its name says); for
// listings, which know the entry's kind already.
unsigned readMarks(const std::filesystem::path& host);

}  // namespace vb::fs
