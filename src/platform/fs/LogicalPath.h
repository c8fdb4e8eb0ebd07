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

}  // namespace vb::fs
