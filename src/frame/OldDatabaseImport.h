#pragma once
// The import of an older settings database placed in the folder PlaceOldDatabaseHere, run once
// per start from the main window's load: the question, the copy of the older configuration
// field by field, the renaming of queued and backed-up dictations to the current name form,
// the marker of a finished import and, at the next start, the archive of the older file.
#include "frame/Program.h"

namespace vb::frame {

inline constexpr const char* UpgradeTitle = "Voxbridge - Upgrade";
inline constexpr const char* UpgradeQuestion =
    "Do you wish to import all configuration data from the old database into the new one?";
inline constexpr const char* UpgradeComplete = "Voxbridge upgrade is complete";
inline constexpr const char* UpgradeTablesFailed = "These tables were not imported: ";

inline const std::string OldDatabaseFile = std::string(folders::OldDatabaseFolder) + "\\Norvane_Voxbridge.mdb";
inline const std::string OldDatabaseArchive = std::string(folders::OldDatabaseFolder) + "\\Norvane_Voxbridge.md1";
inline const std::string UpgradeMarker = std::string(folders::OldDatabaseFolder) + "\\UpgradeFinished.txt";

void ImportOldDatabase(Program& program);

// Gives every "-" of each ordinary file name in the folder as "`", the form queued names take
// now; a name already taken keeps the file under its old name.
void RenameToCurrentNameForm(Program& program, const std::string& folder);

}  // namespace vb::frame
