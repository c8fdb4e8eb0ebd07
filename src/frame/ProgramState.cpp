#include "frame/ProgramState.h"

namespace vb::frame {

std::string folders::FtpSlotFolder(int n) {
    return std::string(PendingFtpTransportFolder) + "\\Ftp" + std::to_string(n);
}

status::Rgb status::ShapeColour(const std::string& s) {
    if (s == Importing || s == PleaseWait) return LightRed;
    if (s == Processing || s == Transporting) return LightCyan;
    return LightGreen;
}

bool status::IsBusy(const std::string& s) {
    return s == Importing || s == PleaseWait || s == Processing || s == Transporting;
}

}  // namespace vb::frame
