#pragma once
// What the control model asks of a window system: time, a wait that keeps handling events,
// modal boxes, the beep, the screen and the end of the program. The Application is the
// backend's EventSink: the backend runs the due timers through it inside its own loops.
#include <optional>
#include <string>

#include "platform/audio/WavPlayer.h"
#include "platform/system/ProgramStart.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Types.h"

namespace vb::ui {

class EventSink {
public:
    virtual ~EventSink() = default;
    // The earliest time a timer is due, if any timer runs.
    virtual std::optional<Millis> nextDue() const = 0;
    // Fires every timer that is due at the backend's present time, in due order.
    virtual void fireDueTimers() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual void attach(EventSink& sink) = 0;

    // Milliseconds since the program started; never goes back.
    virtual Millis monotonicMs() const = 0;
    virtual LocalTime localTime() const = 0;
    // The locale whose date and time forms the user reads: "" for the user's own settings.
    virtual std::string regionalLocale() const { return {}; }
    // Handles events (due timers included) until monotonicMs() >= until.
    virtual void waitUntil(Millis until) = 0;
    // Handles what is pending now without waiting.
    virtual void processEvents() = 0;
    // The earliest due timer changed: a backend with its own loops wakes there.
    virtual void wakeAt(std::optional<Millis> when) = 0;
    // When a timer of `interval` that would come due at `due` does: then, on a clock of the
    // backend's own; a backend on real time may move it a little, onto a beat it shares with
    // other timers, so that they wake the program together.
    virtual Millis timerDue(Millis due, Millis /*interval*/) const { return due; }

    // Modal boxes; timers keep firing behind them.
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    virtual std::optional<std::string> inputBox(const InputBoxRequest& request) = 0;

    virtual void beep(int frequency, int durationMs) = 0;
    // The preview player and the program start this backend brings itself; nullptr for none
    // (the Application then uses what it was given, or plays and starts nothing).
    virtual audio::WavPlayer* wavPlayer() { return nullptr; }
    virtual sys::ProgramStarter* programStarter() { return nullptr; }
    // Screen size in pixels.
    virtual int screenWidthPixels() const = 0;
    virtual int screenHeightPixels() const = 0;

    // The program ends at once: no close events, nothing runs after this returns control to
    // whoever started the program.
    [[noreturn]] virtual void endProgram() = 0;
    // The normal end: the main loop stops once the running handler returns.
    virtual void quit() = 0;
    // Runs the main loop until the program ends; returns the exit code.
    virtual int exec() = 0;
};

}  // namespace vb::ui
