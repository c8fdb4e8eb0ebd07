/*
 * Adapts the file system to the FileSource interface and keeps no listings of its own: each call
 * asks the file system anew, so there is nothing here to refresh.
 */
#pragma once
// The file list controls' listings, from the file-system layer.
#include "platform/fs/FileSystem.h"
#include "platform/ui/FileSource.h"

namespace vb::ui {

class FsFileSource final : public FileSource {
public:
    explicit FsFileSource(fs::FileSystem& files) : files_(files) {}
    std::optional<std::vector<std::string>> listFiles(const std::string& folder, const std::string& pattern,
                                                      FileListFilter filter) override;
    std::optional<std::uint64_t> listingVersion(const std::string& folder, const std::string& pattern,
                                                FileListFilter filter) override;
    std::optional<std::vector<std::string>> listFolders(const std::string& folder) override;
    std::vector<DriveEntry> drives() override;

private:
    // Borrowed, not owned: the file system must outlive this object.
    fs::FileSystem& files_;
};

}  // namespace vb::ui
