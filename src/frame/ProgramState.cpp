/*
 * Builds the FTP staging folder paths, recognises files there that are no dictations, and maps a
 * status text to its shape colour and its busy state.
 */
#include "frame/ProgramState.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/LogicalPath.h"
#include "platform/text/BasicText.h"

namespace vb::frame {

std::string folders::FtpSlotFolder(int n) {
    return std::string(PendingFtpTransportFolder) + "\\Ftp" + std::to_string(n);
}

bool folders::IsStagingLeftover(const std::string& name) {
    return text::IEquals(name, PathTestName) || fs::isTemporaryName(name, fs::kDeliverySuffix) ||
           fs::isTemporaryName(name, fs::kCopySuffix);
}

status::Rgb status::ShapeColour(const std::string& s) {
    if (s == Importing || s == PleaseWait) return LightRed;
    if (s == Processing || s == Transporting) return LightCyan;
    return LightGreen;
}

// These are the same four texts that ShapeColour gives a colour other than light green;
// "Disconnect" is not busy.
bool status::IsBusy(const std::string& s) {
    return s == Importing || s == PleaseWait || s == Processing || s == Transporting;
}

}  // namespace vb::frame
