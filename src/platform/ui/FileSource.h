#pragma once
// Where the file list controls get their listings from; the file-system layer provides it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vb::ui {

struct DriveEntry {
    char letter = 'c';  // lower case
    std::string label;  // volume label or share name, may be empty
};

struct FileListFilter {
    bool hidden = false;  // list hidden files too
    bool system = false;  // list system files too
    bool operator==(const FileListFilter&) const = default;
};

class FileSource {
public:
    virtual ~FileSource() = default;
    // File names (no folder) in `folder` matching `pattern` ("*.dss", several joined by ";"),
    // in a stable order; nullopt when the folder cannot be listed (missing, drive absent).
    virtual std::optional<std::vector<std::string>> listFiles(const std::string& folder, const std::string& pattern,
                                                              FileListFilter filter) = 0;
    // A number that stays the same while listFiles(folder, pattern, filter) would list what it
    // listed last, so a polled folder need not be listed again; nullopt when it cannot be told.
    virtual std::optional<std::uint64_t> listingVersion(const std::string& /*folder*/, const std::string& /*pattern*/,
                                                        FileListFilter /*filter*/) {
        return std::nullopt;
    }
    // Full paths of the sub-folders of `folder`; nullopt when it cannot be listed.
    virtual std::optional<std::vector<std::string>> listFolders(const std::string& folder) = 0;
    // The drives of the machine by letter: those present now, and those whose medium is out
    // (an unplugged card, a CD drive with no disc), as the drive list shows them.
    virtual std::vector<DriveEntry> drives() = 0;
};

}  // namespace vb::ui
