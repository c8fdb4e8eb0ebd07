#include "transport/DestinationChecks.h"

#include "transport/TransportTexts.h"

namespace vb::transport {

FreeSpaceQuery DriveFreeSpace(fs::FileSystem& files) {
    return [&files](const std::string& TargetDrive) { return files.freeSpace(TargetDrive + "\\"); };
}

bool CheckDriveFreeSpace(const FreeSpaceQuery& freeSpace, double RequiredBytes, const std::string& TargetDrive) {
    const std::optional<std::uint64_t> free = freeSpace ? freeSpace(TargetDrive) : std::nullopt;
    if (!free) return false;
    return static_cast<double>(*free) >= RequiredBytes;
}

void TestDestinationPath(frame::Program& program, const std::string& folder) {
    std::string& InaccessiblePath = program.state.Transport.InaccessiblePath;
    InaccessiblePath.clear();
    // A local file that cannot be rewritten is tested as it stands, as the old one may do.
    // The test only proves that the folder takes a file: neither file is flushed or renamed.
    program.files.writeScratchFile(frame::folders::PathTestFile, texts::PathTestLine);
    const std::string copy = folder + texts::PathTestName;
    fs::CopyOptions scratch;
    scratch.replace = true;
    scratch.scratch = true;
    if (!program.files.copyFile(frame::folders::PathTestFile, copy, scratch) || !program.files.deleteFile(copy))
        InaccessiblePath = folder;
}

}  // namespace vb::transport
