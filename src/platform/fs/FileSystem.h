#pragma once
// Every file operation the program makes, on logical Windows paths over a drive map.
//
// Expected failures (missing file, absent drive, refused write) never throw: operations
// return false or nullopt and leave a readable text in lastError(), so a caller can ignore
// the failure and go on, or take its own failure path.
//
// Files on every drive behave as on a FAT drive: names resolve without regard to case,
// listings match DOS wildcards in one stable order, and a read-only file is never written,
// replaced, renamed or deleted through this layer, whatever the process's rights.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fs/Attributes.h"
#include "platform/fs/DriveMap.h"
#include "platform/fs/FolderIndex.h"
#include "platform/fs/LogicalPath.h"
#include "platform/fs/Resolve.h"

namespace vb::fs {

// What the temporary names of copies and whole-file writes end in (see temporaryName).
inline constexpr std::string_view kCopySuffix = ".vbtmp";
// What the temporary name of a dictation's delivery into a destination folder ends in.
inline constexpr std::string_view kDeliverySuffix = ".part";

struct CopyOptions {
    bool replace = false;  // replace an existing target (never a read-only one)
    // The name the copy is written under in the target folder until it is complete;
    // empty: temporaryName(target name, kCopySuffix).
    std::string tempName;
    // A throwaway copy (a write test): written in place under the target name and not
    // flushed; a failed one is removed. No temporary name, no rename.
    bool scratch = false;
    // Only the owner may read and write the copy, from its temporary's creation on (a file
    // holding secrets); not for scratch copies. Otherwise the process's file-creation mask
    // decides, as for any file.
    bool ownerOnly = false;
};

struct FileTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // local time
    bool operator==(const FileTime&) const = default;
};

// What a copy of a file that another program may still write must find unchanged after it.
struct FileStamp {
    std::uint64_t length = 0;
    std::int64_t modifiedNs = 0;  // last modification, nanoseconds since the epoch
    bool operator==(const FileStamp&) const = default;
};

// Why a file cannot be taken now: another program holds it (InUse), it is read-only (its mark,
// or it cannot be opened for writing: a write-protected medium, another user's file), its folder
// forbids deleting it (CannotRemove), or it is a link that leads out of its folder.
enum class FileHold { Free, InUse, ReadOnly, CannotRemove, LinkedElsewhere };

struct FileEvent {
    enum class Kind { Created, Deleted };
    Kind kind;
    std::string path;  // logical, with the components as on disk
};

class FileSystem {
public:
    explicit FileSystem(DriveMap& drives);

    DriveMap& drives() { return drives_; }

    // While one of these lives, a folder resolved once is not resolved again: for several
    // operations on the same few files in a short while (one delivery). Only the last
    // component of a path is looked up afresh. Creating, removing, renaming or moving through
    // this object forgets what was kept.
    class ResolutionScope {
    public:
        explicit ResolutionScope(FileSystem& files);
        ~ResolutionScope();
        ResolutionScope(const ResolutionScope&) = delete;
        ResolutionScope& operator=(const ResolutionScope&) = delete;

    private:
        FileSystem& files_;
    };
    const std::string& lastError() const { return error_; }

    // Where a logical path lives on the host (nullopt: it names nothing), and back.
    std::optional<std::filesystem::path> hostPath(std::string_view path);
    std::optional<std::string> logicalPath(const std::filesystem::path& host);

    bool fileExists(std::string_view path);
    bool folderExists(std::string_view path);
    bool exists(std::string_view path);

    // Names of the ordinary files in `folder` matching a DOS wildcard pattern, sorted by the
    // lower-cased name, then the exact name. Hidden and system files only when `include`
    // holds Attr::Hidden / Attr::System. Names no Windows folder could hold are never listed.
    // nullopt when the folder does not exist or cannot be read.
    std::optional<std::vector<std::string>> listFiles(std::string_view folder, std::string_view pattern = "*.*",
                                                      unsigned include = Attr::Normal);
    std::optional<std::vector<std::string>> listFolders(std::string_view folder, unsigned include = Attr::Normal);
    // A number that stays the same while listFiles(folder, pattern, include) would list what it
    // listed last; nullopt when that cannot be told without listing the folder again.
    std::optional<std::uint64_t> listingVersion(std::string_view folder, std::string_view pattern = "*.*",
                                                unsigned include = Attr::Normal);

    // Copies under a temporary name in the target folder, flushes, checks the length and
    // renames into place; a failed copy leaves nothing behind and the target untouched. The
    // source must keep its length and modification time while it is read, else the copy fails.
    bool copyFile(std::string_view source, std::string_view target, bool replace);
    bool copyFile(std::string_view source, std::string_view target, const CopyOptions& options);
    // The same from a host file on no drive (a private working copy).
    bool copyFromHost(const std::filesystem::path& source, std::string_view target, const CopyOptions& options);
    // Moves a file, never over an existing one; across devices a verified copy, then delete.
    bool moveFile(std::string_view source, std::string_view target);
    // Renames a file or folder on its own device, never over an existing entry.
    bool renameFile(std::string_view source, std::string_view target);
    bool deleteFile(std::string_view path);
    // Makes the last level only; false when it exists already or its parent is missing.
    bool createFolder(std::string_view path);
    // Makes every missing level; true when the folder exists afterwards.
    bool createFolders(std::string_view path);
    // Removes an empty folder.
    bool removeFolder(std::string_view path);

    std::optional<std::uint64_t> fileLength(std::string_view path);
    std::optional<FileTime> lastModified(std::string_view path);
    // Length and exact modification time of a file; nullopt when it is no file.
    std::optional<FileStamp> fileStamp(std::string_view path);
    // Bytes available on the drive or share holding `path`; nullopt when it is not ready.
    std::optional<std::uint64_t> freeSpace(std::string_view path);
    // Mapped, present and its folder there.
    bool drivePresent(char letter);
    // The type of a present drive; nullopt when no drive answers to the letter.
    std::optional<DriveType> driveType(char letter);

    std::optional<unsigned> getAttributes(std::string_view path);
    // Normal (0) clears read-only, hidden, system and archive.
    bool setAttributes(std::string_view path, unsigned attributes);

    // True when another program holds the file (see BusyTest.h; a test's IoSeam may say so too),
    // it cannot be changed, or it is a link out of its folder. A missing file is not busy.
    bool isFileBusy(std::string_view path);
    // Why a file is busy (see FileHold). A link out of its folder is told before anything is
    // asked of what it leads to.
    FileHold fileHold(std::string_view path);
    // Told of every file created (after its final rename) or deleted through this object.
    void setObserver(std::function<void(const FileEvent&)> observer) { observer_ = std::move(observer); }

    // Whole files, bytes as stored (recorder and installed text files are Windows-1252).
    std::optional<std::string> readWholeFile(std::string_view path);
    // Written under a temporary name and renamed into place, replacing an existing file
    // unless it is read-only; the new file keeps the replaced one's hidden, system and archive
    // marks.
    bool writeWholeFile(std::string_view path, std::string_view bytes);
    // A throwaway file (a write test): written in place and not flushed, replacing an
    // existing file unless it is read-only.
    bool writeScratchFile(std::string_view path, std::string_view bytes);

private:
    std::optional<ResolvedPath> resolve(std::string_view path);
    void forgetResolvedFolders() { resolvedFolders_.clear(); }
    static std::string listingKey(const std::filesystem::path& host, std::string_view pattern, unsigned include);
    bool existsAs(std::string_view path, bool file, bool folder, const char* missing);
    bool fail(std::string text);
    // True, with the error, for a path on a drive letter with nothing plugged in behind it.
    bool onUnpluggedDrive(std::string_view path);
    void notify(FileEvent::Kind kind, const LogicalPath& path);
    std::optional<std::vector<std::string>> list(std::string_view folder, bool folders, std::string_view pattern,
                                                 unsigned include);
    bool copyResolvedSource(const ResolvedPath& source, std::string_view target, const CopyOptions& options);
    // The host copy itself; the caller has checked source and target and notifies.
    bool copyResolved(const ResolvedPath& source, const ResolvedPath& target, const CopyOptions& options,
                      std::optional<std::uint64_t> failAfter);
    bool copyScratch(const ResolvedPath& source, const ResolvedPath& target);
    bool copyResolvedOnce(const ResolvedPath& source, const ResolvedPath& target, const CopyOptions& options,
                          std::optional<std::uint64_t> failAfter);

    DriveMap& drives_;
    std::string error_;
    std::function<void(const FileEvent&)> observer_;
    int resolutionScopes_ = 0;
    std::unordered_map<std::string, ResolvedPath> resolvedFolders_;  // logical text as written

    // Folders resolved before, kept while the kernel reports no entry created, removed or
    // renamed in any folder on their way from the root, and the folder is still the same.
    struct KeptFolder {
        ResolvedPath folder;
        dev_t dev = 0;
        ino_t ino = 0;
        std::vector<folderindex::Mark> way;
    };
    std::optional<ResolvedPath> keptFolder(const LogicalPath& folder);
    bool stillHolds(const KeptFolder& k) const;
    // The kept folder whose logical text is `text`, while it holds; nullptr otherwise.
    const ResolvedPath* keptFolderAsWritten(const std::string& text);
    // The kept resolution of a folder to list, made now if need be; nullptr where it has none (a
    // missing folder, one reached through a link, a root, or inside a resolution scope).
    const ResolvedPath* keptListingFolder(std::string_view folder);
    std::unordered_map<std::string, KeptFolder> keptFolders_;  // logical text as written
    // File listings made from a kernel-reported folder index: the index's generation then.
    std::unordered_map<std::string, std::uint64_t> listed_;
};

}  // namespace vb::fs
