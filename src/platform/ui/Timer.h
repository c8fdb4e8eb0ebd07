#pragma once
// A form's timer: while enabled, with an interval above 0 and its form loaded, it fires its
// Timer event every `interval` ms. Switching it on, or changing the interval while it is on,
// starts a fresh interval from now. A firing may come again while its own handler is paused;
// the program guards against that itself by switching the timer off.
#include <functional>

#include "platform/ui/Control.h"

namespace vb::ui {

class Timer : public Control {
public:
    Timer(Form& form, std::string name, Millis interval = 0, bool enabled = false);
    ~Timer() override;
    Kind kind() const override { return Kind::Timer; }

    Millis interval() const;
    void setInterval(Millis ms);

    std::function<void()> onTimer;

    // For the Application's scheduler.
    bool running() const;
    Millis due() const { return due_; }
    int serial() const { return serial_; }
    void fire();
    void formLoading() override;

    UserResult userClick() override { return refuseKind("clicks"); }
    UserResult userDblClick() override { return refuseKind("clicks"); }

protected:
    void enabledChanged() override;

private:
    void restart();

    Millis interval_;
    Millis due_ = 0;
    int serial_;
};

}  // namespace vb::ui
