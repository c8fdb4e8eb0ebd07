#pragma once
// The real window system behind the control model: real time, waits that keep the windows
// alive, Qt's message and input boxes. The program's timers run on one Qt timer armed at the
// earliest due time, so they fire in any event loop: a pause, a message box, the main loop.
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

    EventSink* sink_ = nullptr;
    QElapsedTimer clock_;
    QTimer wakeTimer_;
    std::vector<QEventLoop*> waits_;  // the running waits, innermost last
    bool quitting_ = false;
};

}  // namespace vb::ui::qt
