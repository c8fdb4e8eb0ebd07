#pragma once
// What the headless backend does in place of a sound device and of starting programs: it
// plays and starts nothing and writes into the transcript what was asked, as
// `play "FILE" MS` (played up to MS milliseconds), `stop` (a preview cut short) and
// `run "PROGRAM" "ARGUMENT"`. A started program ends at once, with the exit status a script
// gave its next start (0 unless told).
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/audio/WavPlayer.h"
#include "platform/system/ProgramStart.h"
#include "platform/ui/headless/Transcript.h"

namespace vb::ui::headless {

class RecordingWavPlayer final : public audio::WavPlayer {
public:
    RecordingWavPlayer(Transcript& transcript, std::function<Millis()> clock)
        : transcript_(transcript), clock_(std::move(clock)) {}
    bool play(const std::filesystem::path& file, std::int64_t endMs) override;
    void stop() override;
    void close() override { stop(); }

private:
    Transcript& transcript_;
    std::function<Millis()> clock_;
    bool playing_ = false;
    Millis playsUntil_ = 0;
};

class RecordingProgramStarter final : public sys::ProgramStarter {
public:
    explicit RecordingProgramStarter(Transcript& transcript) : transcript_(transcript) {}
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
    std::optional<int> startOpener(const std::string& program, const std::vector<std::string>& arguments) override;
    std::optional<int> exitStatus(int started) override;

    // The next start of `program` (as its `run` line names it) exits with `status`.
    void exitNextStart(const std::string& program, int status) { scripted_[program].push_back(status); }

private:
    int record(const std::string& program, const std::vector<std::string>& arguments);
    Transcript& transcript_;
    std::map<std::string, std::deque<int>> scripted_;
    std::map<int, int> exits_;  // by start number: the status not yet asked for
    int starts_ = 0;
};

}  // namespace vb::ui::headless
