#pragma once
// The installation step: lays out the installation folder on drive c with the settings
// database and the installed files. The program itself never creates the database.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frame/ProgramState.h"
#include "platform/fs/FileSystem.h"

namespace vb::frame {

// The product logo the installation lays out, shown by the splash and the main window.
inline const std::string LogoPicture = folders::Installed("Logo.png");
// The picture of the main window's Toolbox button.
inline const std::string ToolboxPicture = folders::Installed("Toolbox.png");

// The licence the About box points to.
inline const std::string LicenseFile = folders::Installed("License.rtf");

// A plain text as a minimal RTF document: each run of lines between blank lines one paragraph.
std::string PlainTextAsRtf(std::string_view text);

// Where the installed data lives: VOXBRIDGE_DATA_DIR, else the data folder of the source tree.
std::filesystem::path dataDirectory();

// Where the settings database lives on the host: its place on drive c, or that place itself
// where it is a link to a file elsewhere (the link is followed when the file is opened).
// nullopt when drive c or the installation folder cannot be found.
std::optional<std::filesystem::path> SettingsDatabaseHost(fs::FileSystem& files);

// True when the installation folder exists and something stands in its settings database's
// place (followed through a link), whether or not that is a file.
bool IsInstalled(fs::FileSystem& files);

// Creates "C:\Norvane\Voxbridge" with the settings database built from the schema and default
// rows, and copies the installed files (skins and the like) and the licence beside it. An existing database is
// never replaced. Returns false with a readable error on failure.
bool InstallVoxbridge(fs::FileSystem& files, const std::filesystem::path& dataDir, std::string& error);

}  // namespace vb::frame
