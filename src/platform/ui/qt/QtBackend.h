#pragma once
// The real window system behind the control model: real time, waits that keep the windows
// alive, Qt's message and input boxes. The program's timers and pauses run on one Qt timer,
// so they fire in any event loop: a pause, a message box, the main loop.
// Needs a QApplication made before it.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"

namespace vb::ui::qt {

class QtBackend final : public Backend {
public:
    QtBackend();
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    void attach(EventSink& sink) override { sink_ = &sink; }
    Millis monotonicMs() const override { return clock_.elapsed(); }
    LocalTime localTime() const override;
    void waitUntil(Millis until) override;
    void processEvents() override;
    void wakeAt(std::optional<Millis> when) override;
    Millis timerDue(Millis due, Millis interval) const override;
    int messageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> inputBox(const InputBoxRequest& request) override;
    void beep(int frequency, int durationMs) override;
    int screenWidthPixels() const override;
    int screenHeightPixels() const override;
    [[noreturn]] void endProgram() override;
    void quit() override;
    int exec() override;

private:
    void wake();
    void armWake();
    void armIfPending();

    struct Wait {
        QEventLoop* loop;
        Millis until;   // ends once this has passed
        Millis latest;  // the latest wake-up that ends it
    };
    EventSink* sink_ = nullptr;
    QElapsedTimer clock_;
    QTimer wakeTimer_;
    std::optional<Millis> armed_;
    int waking_ = 0;           // handlers of a wake-up are running
    bool armPending_ = false;  // timers changed meanwhile
    std::vector<Wait> waits_;  // the running waits, innermost last
    bool quitting_ = false;
};

}  // namespace vb::ui::qt
