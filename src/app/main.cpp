// Voxbridge: lays out the installation folder when it is missing, opens the settings database
// and reports what it holds.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "frame/Installation.h"
#include "frame/ProgramState.h"
#include "platform/db/Database.h"
#include "platform/db/Describe.h"
#include "platform/db/Error.h"
#include "platform/fs/DriveMap.h"
#include "platform/fs/FileSystem.h"
#include "platform/system/SecretBox.h"

using namespace vb;

int main() {
    std::string error;
    auto drives = fs::DriveMap::fromConfig(error);
    if (!drives) {
        std::fprintf(stderr, "Voxbridge: the drive map cannot be read: %s\n", error.c_str());
        return 1;
    }
    fs::FileSystem files(*drives);
    if (!frame::IsInstalled(files)) {
        std::printf("Laying out the installation folder %s\n", frame::folders::InstallationFolder);
        if (!frame::InstallVoxbridge(files, frame::dataDirectory(), error)) {
            std::fprintf(stderr, "Voxbridge: installation failed: %s\n", error.c_str());
            return 1;
        }
    }
    try {
        sys::SecretBox secrets(sys::SecretBox::defaultKeyFile());
        auto host = files.hostPath(frame::folders::SettingsDatabase);
        if (!host) throw db::Error("the settings database has no place on drive c");
        auto database = db::Database::open(*host, &secrets);
        database->validate();
        std::printf("Settings database %s (%s)\n%s", frame::folders::SettingsDatabase, host->c_str(),
                    db::describeDatabase(*database).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Voxbridge: %s\n", e.what());
        return 1;
    }
    return 0;
}
