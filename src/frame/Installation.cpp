/*
 * Lays out the program's folder on drive c and finds the settings database in it. InstallVoxbridge
 * creates the folder, copies the bundled tree, writes the licence as RTF and builds the database
 * last, so on a fresh machine a run that stops earlier leaves IsInstalled false. Files already in
 * place are skipped, which lets a repeated run fill the gaps. SettingsDatabaseHost is the lookup
 * shared by the installed check and the database creation, so both speak of the same path.
 */
#include "frame/Installation.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "frame/LicenseText.h"
#include "frame/ProgramState.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/Error.h"
#include "platform/fs/FolderIndex.h"
#include "platform/text/BasicText.h"

namespace vb::frame {

std::filesystem::path dataDirectory() {
    // A variable that is set but empty counts as unset and falls back to the compiled-in folder.
    if (const char* d = std::getenv("VOXBRIDGE_DATA_DIR"); d && *d) return d;
    return VOXBRIDGE_DATA_DIR;
}

std::optional<std::filesystem::path> SettingsDatabaseHost(fs::FileSystem& files) {
    if (auto host = files.hostPath(folders::SettingsDatabase)) return host;
    // The drive map follows no link out of drive c. The settings file alone may be one: a user
    // who keeps it elsewhere (another disk, a synchronised folder) links it in place.
    auto folder = files.hostPath(folders::InstallationFolder);
    if (!folder) return std::nullopt;
    const std::string_view logical = folders::SettingsDatabase;
    // The part after the last backslash. Without a backslash, npos + 1 wraps to 0 and the whole
    // string is the name.
    const std::string name(logical.substr(logical.rfind('\\') + 1));
    std::error_code ec;
    std::optional<std::string> found = name;
    // symlink_status looks at the link itself, so a link whose target is gone is still found. The
    // search that ignores case runs when the exact spelling is absent.
    if (!std::filesystem::exists(std::filesystem::symlink_status(*folder / name, ec)))
        found = fs::folderindex::findInsensitive(*folder, name);
    if (!found || !std::filesystem::is_symlink(std::filesystem::symlink_status(*folder / *found, ec)))
        return std::nullopt;
    return *folder / *found;
}

bool IsInstalled(fs::FileSystem& files) {
    std::error_code ec;
    auto host = SettingsDatabaseHost(files);
    // Whatever stands in the settings file's place (a folder, a pipe) is never built over: the
    // open names it.
    return host && std::filesystem::exists(std::filesystem::status(*host, ec));
}

namespace {
// Copies the files below `from` into the logical folder `to`, keeping what is there.
bool copyTree(fs::FileSystem& files, const std::filesystem::path& from, const std::string& to, std::string& error) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(from, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::string target = to + "\\" + it->path().filename().string();
        if (it->is_directory()) {
            files.createFolder(target);
            if (!copyTree(files, it->path(), target, error)) return false;
        } else if (!files.fileExists(target)) {
            auto host = files.hostPath(target);
            if (!host) {
                error = "cannot place " + target;
                return false;
            }
            std::filesystem::copy_file(it->path(), *host, ec);
            if (ec) {
                error = "cannot copy " + it->path().string() + ": " + ec.message();
                return false;
            }
        }
    }
    // The loop ends both at the last entry and on a read error; ec tells them apart. A missing
    // source folder is therefore a failure, not an empty tree.
    if (ec) error = "cannot read " + from.string() + ": " + ec.message();
    return !ec;
}
}  // namespace

std::string PlainTextAsRtf(std::string_view text) {
    // The declared code page 1252 must agree with the Utf8ToCp1252 conversion below, since the
    // escaped bytes are read in it. RTF counts font size in half points, so fs20 is 10 point.
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\n";
    bool inParagraph = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = text::Trim(text::Replace(text.substr(start, end - start), "\r", ""));
        start = end + 1;
        // Several blank lines in a row close the paragraph once: "a", "b", two blank lines and "c"
        // give the paragraphs "a b" and "c".
        if (line.empty()) {
            if (inParagraph) rtf += "\\par\n";
            inParagraph = false;
            continue;
        }
        rtf += inParagraph ? " " : "\\pard\\sa200 ";
        inParagraph = true;
        for (unsigned char c : text::Utf8ToCp1252(line)) {
            if (c == '\\' || c == '{' || c == '}') {
                rtf += '\\';
                rtf += static_cast<char>(c);
            } else if (c >= 0x80) {
                // RTF text is kept to 7 bits, so a high byte becomes two hex digits: 0xE9 splits
                // into 14 and 9 and is written \'e9.
                static constexpr char Hex[] = "0123456789abcdef";
                rtf += "\\'";
                rtf += Hex[c >> 4];
                rtf += Hex[c & 15];
            } else {
                rtf += static_cast<char>(c);
            }
        }
    }
    if (inParagraph) rtf += "\\par\n";
    return rtf + "}\n";
}

bool InstallVoxbridge(fs::FileSystem& files, const std::filesystem::path& dataDir, std::string& error) {
    // A fresh machine has no folder for drive c yet: the installation makes it.
    if (auto c = files.drives().drive('c'); c && c->type == fs::DriveType::Fixed) {
        std::error_code ec;
        std::filesystem::create_directories(c->root, ec);
    }
    if (!files.createFolders(folders::InstallationFolder)) {
        error = "cannot create " + std::string(folders::InstallationFolder) + ": " + files.lastError();
        return false;
    }
    if (!copyTree(files, dataDir / "install", folders::InstallationFolder, error)) return false;
    // Runs after the copy, so a licence file that came with the installed tree is kept.
    if (!files.fileExists(LicenseFile) && !files.writeWholeFile(LicenseFile, PlainTextAsRtf(LicenseText))) {
        error = "cannot write " + std::string(LicenseFile) + ": " + files.lastError();
        return false;
    }
    // Checked this late so that a repeated run still restores missing files before it leaves the
    // existing database alone.
    if (IsInstalled(files)) return true;
    auto host = SettingsDatabaseHost(files);
    if (!host) {
        error = "drive c is not mapped";
        return false;
    }
    try {
        db::createDatabaseFromSql(*host, dataDir);
    } catch (const db::Error& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace vb::frame
