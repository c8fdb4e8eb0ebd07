#include "platform/ui/headless/RecordingMedia.h"

namespace vb::ui::headless {

bool RecordingWavPlayer::play(const std::filesystem::path& file, std::int64_t endMs) {
    stop();
    transcript_.add("play", Transcript::quote(file.string()) + " " + std::to_string(endMs));
    playing_ = true;
    playsUntil_ = clock_() + endMs;
    return true;
}

void RecordingWavPlayer::stop() {
    if (playing_ && clock_() < playsUntil_) transcript_.add("stop");
    playing_ = false;
}

bool RecordingProgramStarter::start(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = Transcript::quote(program);
    for (const auto& a : arguments) line += " " + Transcript::quote(a);
    transcript_.add("run", line);
    return true;
}

}  // namespace vb::ui::headless
