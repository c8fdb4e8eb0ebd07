#include "platform/ui/Timer.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace vb::ui {

Timer::Timer(Form& form, std::string name, Millis interval, bool enabled)
    : Control(form, std::move(name)), interval_(interval), serial_(form.app().registerTimer(*this)) {
    initEnabled(enabled);
    initVisible(false);
}

Timer::~Timer() { app().unregisterTimer(*this); }

Millis Timer::interval() const {
    touch();
    return interval_;
}

void Timer::setInterval(Millis ms) {
    touch();
    if (ms < 0) ms = 0;
    if (ms == interval_) return;
    interval_ = ms;
    changed(Prop::Interval);
    restart();
}

bool Timer::running() const { return form().loaded() && interval_ > 0 && rawEnabled(); }

void Timer::restart() {
    due_ = app().nextTimerDue(interval_);
    app().timersChanged();
}

void Timer::enabledChanged() { restart(); }

void Timer::formLoading() { restart(); }

void Timer::fire() {
    // The next interval counts from this firing, before the handler runs: a pause inside the
    // handler sees the timer come due again.
    due_ = app().nextTimerDue(interval_);
    app().timersChanged();
    if (onTimer) {
        auto handler = onTimer;
        app().runHandler(handler);
    }
}

}  // namespace vb::ui
