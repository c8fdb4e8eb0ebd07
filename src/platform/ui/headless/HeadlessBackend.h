#pragma once
// The backend for tests and scripted runs: a virtual clock (monotonic from 0, local wall time
// from a settable start), timers fired in due order while time passes, boxes answered from a
// DialogScript, and a Transcript of what was shown. No real time passes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/headless/DialogScript.h"
#include "platform/ui/headless/RecordingMedia.h"
#include "platform/ui/headless/Transcript.h"

namespace vb::ui::headless {

// What stops a headless run. Deliberately not std::exception: the program's own handlers of
// ordinary failures must not swallow the end of the program or a failed run.
class RunStop {
public:
    explicit RunStop(std::string what) : what_(std::move(what)) {}
    virtual ~RunStop() = default;
    const std::string& what() const { return what_; }

private:
    std::string what_;
};

// The program ended (endProgram); nothing of it runs any more.
class ProgramEnded : public RunStop {
public:
    ProgramEnded() : RunStop("the program ended") {}
};

// A box came up that the script has no fitting answer for.
class UnexpectedDialog : public RunStop {
public:
    UnexpectedDialog(std::string title, std::string text, const std::string& why);
    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }

private:
    std::string title_;
    std::string text_;
};

// A message or input box as it was shown, with the answer it got.
struct ShownBox {
    std::string title;
    std::string text;
    std::string answer;  // "OK", "Yes", ..., an input box's text, or "unexpected"
};

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend();

    void setWallClock(const LocalTime& t);
    // The C locale's forms unless told otherwise, whatever the machine's settings.
    void setRegionalLocale(std::string name) { regionalLocale_ = std::move(name); }
    // Lets `ms` of virtual time pass, firing every timer that comes due.
    void advance(Millis ms);
    Transcript& transcript() { return transcript_; }
    DialogScript& script() { return script_; }
    bool ended() const { return ended_; }
    // The first unexpected box of the run, even if something swallowed its stop.
    const std::optional<std::string>& failure() const { return failure_; }
    void setScreenPixels(int width, int height);
    const std::vector<ShownBox>& shownBoxes() const { return shown_; }

    // A harness that drives the program step by step: virtual time never passes `horizon`.
    // When a wait of the program (at any depth) would pass it, `reached` runs there, inside
    // that wait, and must move the horizon on (extendHorizon) or stop the run by throwing.
    void setHorizon(std::optional<Millis> horizon, std::function<void()> reached);
    void extendHorizon(Millis horizon);
    std::optional<Millis> horizon() const { return horizon_; }

    void attach(EventSink& sink) override { sink_ = &sink; }
    Millis monotonicMs() const override { return clock_; }
    LocalTime localTime() const override;
    std::string regionalLocale() const override { return regionalLocale_; }
    void waitUntil(Millis until) override;
    void processEvents() override;
    void wakeAt(std::optional<Millis>) override {}
    int messageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> inputBox(const InputBoxRequest& request) override;
    void beep(int frequency, int durationMs) override;
    audio::WavPlayer* wavPlayer() override { return &player_; }
    sys::ProgramStarter* programStarter() override { return &starter_; }
    RecordingProgramStarter& recordingStarter() { return starter_; }
    int screenWidthPixels() const override { return screenWidth_; }
    int screenHeightPixels() const override { return screenHeight_; }
    [[noreturn]] void endProgram() override;
    void quit() override;
    int exec() override { return 0; }

    // Local wall time <-> milliseconds since 1970-01-01 00:00:00 of the same zone.
    static std::int64_t toEpochMs(const LocalTime& t);
    static LocalTime fromEpochMs(std::int64_t ms);

private:
    [[noreturn]] void unexpected(const std::string& title, const std::string& text, const std::string& why);
    void answerAfter(Millis after);

    EventSink* sink_ = nullptr;
    Millis clock_ = 0;
    std::int64_t wallAtZero_;
    Transcript transcript_;
    DialogScript script_;
    bool ended_ = false;
    std::optional<std::string> failure_;
    std::vector<ShownBox> shown_;
    std::optional<Millis> horizon_;
    std::function<void()> horizonReached_;
    RecordingWavPlayer player_{transcript_, [this] { return clock_; }};
    RecordingProgramStarter starter_{transcript_};
    int screenWidth_ = 1024;
    int screenHeight_ = 768;
    std::string regionalLocale_ = "C";
};

}  // namespace vb::ui::headless
