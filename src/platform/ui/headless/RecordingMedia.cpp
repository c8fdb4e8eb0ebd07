/*
 * Stands in for sound and program starts: each request becomes a transcript line, and the little
 * state kept (when a preview would end, which exit statuses are unread) lets later calls answer as
 * if it had run.
 */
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
    // A preview that has run its time ends without a line: played at 1000 with endMs 500, a stop
    // at 1500 writes nothing.
    if (playing_ && clock_() < playsUntil_) transcript_.add("stop");
    playing_ = false;
}

int RecordingProgramStarter::record(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = Transcript::quote(program);
    for (const auto& a : arguments) line += " " + Transcript::quote(a);
    transcript_.add("run", line);
    int status = 0;
    if (auto it = scripted_.find(program); it != scripted_.end() && !it->second.empty()) {
        status = it->second.front();
        it->second.pop_front();
    }
    exits_[++starts_] = status;
    return starts_;
}

bool RecordingProgramStarter::start(const std::string& program, const std::vector<std::string>& arguments) {
    // The caller gets no start number here, so nobody could ask for this status.
    exits_.erase(record(program, arguments));
    return true;
}

std::optional<int> RecordingProgramStarter::startOpener(const std::string& program,
                                                        const std::vector<std::string>& arguments) {
    return record(program, arguments);
}

std::optional<int> RecordingProgramStarter::exitStatus(int started) {
    auto it = exits_.find(started);
    // A number never given out, or already asked for, reads as 0.
    if (it == exits_.end()) return 0;
    const int status = it->second;
    exits_.erase(it);
    return status;
}

}  // namespace vb::ui::headless
