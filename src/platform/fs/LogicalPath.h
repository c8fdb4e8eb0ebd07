#pragma once
// Windows-style paths as the program writes them ("C:\Norvane\Voxbridge", "e:/dss",
// "\\server\share\dir"), parsed into a root and normalised components. Parsing is purely
// textual: whether the path exists is for the drive map and the host file system to say.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vb::fs {

struct LogicalPath {
    enum class Kind { Drive, Share };

    Kind kind = Kind::Drive;
    char letter = 0;     // the drive letter as written (either case), for Kind::Drive
    std::string server;  // for Kind::Share, as written
    std::string share;
    // No empty components, no "."; ".." already folded and never above the root.
    std::vector<std::string> components;

    bool isRoot() const { return components.empty(); }
    // "C:\A\B", "C:\" for a drive root, "\\server\share\A", "\\server\share" for a share root.
    std::string text() const;
    // The same text folded to lower case: equal keys name the same place on a FAT-like drive.
    std::string key() const;
    // The last component; empty for a root.
    std::string name() const;
    // The containing folder; a root is its own parent.
    LogicalPath parent() const;
    // `name` must pass isSafeName; callers check names from outside before they get here.
    LogicalPath child(std::string_view name) const;
};

// A path that is empty, relative, drive-relative ("C:Typed"), rooted without a drive
// ("\A"), holds a component no Windows folder could hold, or a UNC path without a share
// gives nullopt: it names nothing.
std::optional<LogicalPath> parseLogicalPath(std::string_view text);

// A single name that stays inside its folder and that a Windows file system could hold:
// not empty, not "." or "..", not only dots, no "\", "/", ":", NUL, control character or
// any of < > " | ? *.
bool isSafeName(std::string_view name);

// The longest name a host folder holds, in bytes.
inline constexpr std::size_t kMaxNameBytes = 255;
// isSafeName, and short enough for a host folder to hold.
bool fitsAsFileName(std::string_view name);

// The hidden name a file is written under beside `target` until it is complete: "." + target
// + suffix, or, where that would not fit, a short name made from the target's hash, so a
// valid target never fails for its temporary's sake. The same target always gets the same
// name, so a retry replaces what an interrupted attempt left.
// A folder that takes shorter names passes its own limit: 0 gives the short name always.
std::string temporaryName(std::string_view target, std::string_view suffix, std::size_t maxBytes = kMaxNameBytes);
// True for a name that temporaryName gives with this suffix.
bool isTemporaryName(std::string_view name, std::string_view suffix);

}  // namespace vb::fs
