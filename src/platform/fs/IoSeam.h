#pragma once
// Where a test stands between the file layer and the host. Before the file layer (the WAV
// writer included) makes a file or folder, copies onto a target or off a drive, or asks whether
// a file is held, it asks or tells the installed seam; after each change it makes on the host
// it tells it. A test or the scenario runner installs one that fails as a full disk, a broken copy or a
// pulled recorder would, or that counts the changes; the program itself installs none, and
// without one everything goes through to the host.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace vb::fs {

struct LogicalPath;

class IoSeam {
public:
    virtual ~IoSeam() = default;
    // Before a file or folder (a temporary among them) is made at `host`: 0 lets it be made,
    // anything else is the errno it fails with.
    virtual int refuseWrite(const std::filesystem::path& host);
    // After each change on the host: a file or folder created, renamed into place or deleted.
    virtual void changed();
    // Before a copy or move onto `target` begins: the bytes after which it breaks off.
    virtual std::optional<std::uint64_t> breakCopyAfter(const LogicalPath& target);
    // As a copy off `source` begins, its source found: the seam may take the drive away, which
    // the operations after this copy find.
    virtual void copyBegins(const LogicalPath& source);
    // True when `file` is to count as held by another program.
    virtual bool held(const LogicalPath& file);
};

// The seam installed for the whole process, or one that lets everything through.
IoSeam& ioSeam();
// Installs `seam` (nullptr: none); returns the one installed before.
IoSeam* installIoSeam(IoSeam* seam);
// True, with errno set, when the seam refuses a file or folder at `host`.
bool writeRefused(const std::filesystem::path& host);

}  // namespace vb::fs
