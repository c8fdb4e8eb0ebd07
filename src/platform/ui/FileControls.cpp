/*
 * Fills three list controls, for files, drives and sub-folders, from the Application's FileSource.
 * Each asks the source for a listing, replaces its items with the result and then settles its path
 * or selection. For files and folders, a new path is stored only after its listing succeeded, so
 * the path and the items stay in step. The file list also remembers what it last listed, to avoid
 * reading an unchanged folder again.
 */
#include "platform/ui/FileControls.h"

#include <cctype>

#include "platform/ui/Application.h"

namespace vb::ui {

// ---- FileListBox

FileListBox::FileListBox(Form& form, std::string name, Rect bounds) : ListControl(form, std::move(name), bounds) {}

std::string FileListBox::path() const { return get(path_); }
std::string FileListBox::pattern() const { return get(pattern_); }
FileListFilter FileListBox::filter() const { return get(filter_); }

// On false the items are left as they were, and the caller decides whether to clear them. The path
// is not stored here.
bool FileListBox::relist(const std::string& folder) {
    FileSource* files = app().fileSource();
    if (!files || folder.empty()) return false;
    // A folder polled while nothing in it changes is not listed again; the listing's other
    // effect, no item selected, still holds.
    const auto version = files->listingVersion(folder, pattern_, filter_);
    // The revision check catches items changed by something other than a listing; the folder is
    // then listed again even though its version is the same.
    if (version && listed_ && listed_->source == files && listed_->folder == folder && listed_->pattern == pattern_ &&
        listed_->filter == filter_ && listed_->version == *version && listed_->revision == itemsRevision()) {
        if (listIndex() != -1) replaceItems(items());
        return true;
    }
    auto names = files->listFiles(folder, pattern_, filter_);
    if (!names) {
        listed_.reset();
        return false;
    }
    replaceItems(std::move(*names));
    // The version was read before the listing, so a change that falls between the two leaves an
    // older number here and the next poll lists again. The revision is read after the items are
    // replaced, so it describes them as listed.
    if (version) listed_ = Listed{files, folder, pattern_, filter_, *version, itemsRevision()};
    else listed_.reset();
    return true;
}

bool FileListBox::setPath(const std::string& folder) {
    touch();
    if (!relist(folder)) return false;
    assign(path_, folder, Prop::Path);
    return true;
}

void FileListBox::setPattern(const std::string& p) {
    // The pattern is kept even when no folder is set yet; refresh() then just empties the list,
    // and a later setPath() uses the pattern.
    assign(pattern_, p.empty() ? std::string("*.*") : p, Prop::Pattern);
    refresh();
}

void FileListBox::setFilter(FileListFilter f) {
    touch();
    filter_ = f;
    refresh();
}

bool FileListBox::refresh() {
    touch();
    if (relist(path_)) return true;
    replaceItems({});
    return false;
}

void FileListBox::formLoading() {
    // Unlike refresh(), a failed listing here does not clear the items.
    if (!path_.empty()) relist(path_);
}

// ---- DriveListBox

DriveListBox::DriveListBox(Form& form, std::string name, Rect bounds) : ListControl(form, std::move(name), bounds) {}

std::string DriveListBox::entryText(const DriveEntry& d) {
    // A letter 'D' with the label "DATA" gives "d: [DATA]". The cast to unsigned char is needed
    // because tolower is undefined for negative values.
    std::string s(1, static_cast<char>(std::tolower(static_cast<unsigned char>(d.letter))));
    s += ":";
    if (!d.label.empty()) s += " [" + d.label + "]";
    return s;
}

std::string DriveListBox::drive() const { return list(listIndex()); }

bool DriveListBox::setDrive(const std::string& drive) {
    touch();
    if (drive.empty()) return false;
    // Only the first character counts, so "C:\Work" selects the entry for c.
    auto letter = std::tolower(static_cast<unsigned char>(drive[0]));
    for (int i = 0; i < listCount(); ++i) {
        if (std::tolower(static_cast<unsigned char>(list(i)[0])) == letter) {
            setListIndex(i);
            return true;
        }
    }
    return false;
}

void DriveListBox::refresh() {
    touch();
    // Read before the items are replaced, which drops the selection. Since setDrive() compares
    // letters only, "d: [OLD]" still finds "d: [NEW]".
    std::string was = drive();
    std::vector<std::string> entries;
    if (FileSource* files = app().fileSource())
        for (const auto& d : files->drives()) entries.push_back(entryText(d));
    replaceItems(std::move(entries));
    // The selection is the program's current drive: kept when present, else c:, else the first.
    if (!(was.size() && setDrive(was)) && !setDrive("c") && listCount() > 0) setListIndex(0);
}

// ---- DirListBox

DirListBox::DirListBox(Form& form, std::string name, Rect bounds) : ListControl(form, std::move(name), bounds) {}

std::string DirListBox::path() const { return get(path_); }

bool DirListBox::setPath(const std::string& folder) {
    touch();
    FileSource* files = app().fileSource();
    if (!files) return false;
    auto folders = files->listFolders(folder);
    if (!folders) return false;
    replaceItems(std::move(*folders));
    // The handler runs only when the path really changed, after the new items are in place, so a
    // plain refresh() does not raise it.
    if (assign(path_, folder, Prop::Path)) raise(onChange);
    return true;
}

bool DirListBox::refresh() { return setPath(path_); }

std::vector<std::string> DirListBox::openFolders() const {
    const std::string folder = path();
    std::vector<std::string> chain;
    if (folder.empty()) return chain;
    // "c:\" or "\\server\share\" is the root; each further component opens one more.
    std::size_t rootEnd = 0;
    if (folder.size() >= 2 && folder[1] == ':') {
        rootEnd = folder.size() > 2 && folder[2] == '\\' ? 3 : 2;
    } else if (folder.rfind("\\\\", 0) == 0) {
        std::size_t server = folder.find('\\', 2);
        std::size_t share = server == std::string::npos ? std::string::npos : folder.find('\\', server + 1);
        // For "\\srv\share\a\b" the root is "\\srv\share\", followed by "\\srv\share\a" and
        // "\\srv\share\a\b". With no backslash after the share, the whole path is the root.
        rootEnd = share == std::string::npos ? folder.size() : share + 1;
    }
    std::string root = folder.substr(0, rootEnd);
    if (root.size() == 2 && root[1] == ':') root += '\\';
    chain.push_back(root);
    std::string current = root;
    std::size_t at = rootEnd;
    while (at < folder.size()) {
        std::size_t next = folder.find('\\', at);
        std::string part = folder.substr(at, next == std::string::npos ? std::string::npos : next - at);
        // Empty parts come from doubled or trailing backslashes and open nothing: "c:\A\\B\" gives
        // "c:\", "c:\A" and "c:\A\B".
        if (!part.empty()) {
            if (current.back() != '\\') current += '\\';
            current += part;
            chain.push_back(current);
        }
        if (next == std::string::npos) break;
        at = next + 1;
    }
    return chain;
}

UserResult DirListBox::userOpen(const std::string& folder) {
    if (auto r = userAvailable(); !r) return r;
    // Focus moves before the listing is tried, so it stays here even when the folder is refused.
    form().moveFocus(this);
    if (!setPath(folder)) return UserResult::refused(name() + " cannot list " + folder);
    return UserResult::accepted();
}

UserResult DirListBox::userDblClick() {
    if (auto r = userAvailable(); !r) return r;
    if (listIndex() >= 0) {
        if (auto r = userOpen(list(listIndex())); !r) return r;
    }
    // Raised after the folder has opened, so the handler sees the new path. It is also raised with
    // nothing selected, but not when opening was refused.
    raise(onDblClick);
    return UserResult::accepted();
}

void DirListBox::formLoading() {
    if (!path_.empty()) refresh();
}

}  // namespace vb::ui
