#pragma once
// The file listing controls: files of a folder matching a pattern, the drives, the sub-folders
// of a folder. They list through the Application's FileSource, when their form loads, when
// their folder or pattern is set, and on refresh().
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/FileSource.h"
#include "platform/ui/Lists.h"

namespace vb::ui {

class FileListBox : public ListControl {
public:
    FileListBox(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::FileListBox; }
    std::string path() const;
    // Lists the folder; false (and nothing changed) when it cannot be listed.
    bool setPath(const std::string& folder);
    std::string pattern() const;
    // Re-lists the current folder with the new pattern ("*.*" when empty).
    void setPattern(const std::string& p);
    FileListFilter filter() const;
    void setFilter(FileListFilter f);
    // Re-reads the current folder; false when it cannot be listed (the list is then empty).
    bool refresh();
    // The selected file name, "" for none.
    std::string fileName() const { return list(listIndex()); }
    std::string displayText() const override { return fileName(); }
    void formLoading() override;

private:
    bool relist(const std::string& folder);

    std::string path_;
    std::string pattern_ = "*.*";
    FileListFilter filter_;
    // What the items were last listed from, while the source can tell it is unchanged.
    struct Listed {
        FileSource* source = nullptr;
        std::string folder;
        std::string pattern;
        FileListFilter filter;
        std::uint64_t version = 0;
        unsigned long revision = 0;  // of the items, as the listing left them
    };
    std::optional<Listed> listed_;
};

class DriveListBox : public ListControl {
public:
    DriveListBox(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::DriveListBox; }
    // The selected drive as listed: "c: [label]" or "c:"; "" before any listing.
    std::string drive() const;
    // Selects the drive whose letter starts `drive`; false when it is not present.
    bool setDrive(const std::string& drive);
    // Re-reads the drives, keeping the selected letter when it is still present.
    void refresh();
    std::string displayText() const override { return drive(); }
    void formLoading() override { refresh(); }
    static std::string entryText(const DriveEntry& d);
};

class DirListBox : public ListControl {
public:
    DirListBox(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::DirListBox; }
    std::string path() const;
    // Items become the sub-folders of `folder`; false (nothing changed) when it cannot be listed.
    bool setPath(const std::string& folder);
    bool refresh();
    std::string displayText() const override { return path(); }
    void formLoading() override;
    // The open folders, from the drive's root down to the current folder ("c:\", "c:\A",
    // "c:\A\B"), as the list shows them above the sub-folders.
    std::vector<std::string> openFolders() const;

    // The user opens a folder of the list: one of the open folders or a sub-folder.
    UserResult userOpen(const std::string& folder);
    // A double click opens the selected sub-folder.
    UserResult userDblClick() override;

    std::function<void()> onChange;

private:
    std::string path_;
};

}  // namespace vb::ui
