#pragma once
// Things a test makes happen at a set virtual time while the program is inside one of its own
// waits (an unplug wait never returns until the recorder goes): a hidden stand-in window with a
// timer that runs each action once its time has come.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

namespace vb::test {

class ScheduledActions {
public:
    // `step` is how finely the actions' times are kept.
    explicit ScheduledActions(ui::Application& app, ui::Millis step = 50);
    // Stops its timer for good: the stand-in window stays with the Application, which never
    // lets a window go, but nothing of it reaches this object again.
    ~ScheduledActions();
    ScheduledActions(const ScheduledActions&) = delete;
    ScheduledActions& operator=(const ScheduledActions&) = delete;
    // Runs `action` once, at the first timer tick at or after `at` (the Application's clock).
    void at(ui::Millis at, std::function<void()> action);
    // Runs `action` once, at the first timer tick at which `condition` holds.
    void when(std::function<bool()> condition, std::function<void()> action);
    std::size_t pending() const { return actions_.size() + conditional_.size(); }

private:
    void run();

    ui::Application& app_;
    ui::Timer& timer_;
    std::vector<std::pair<ui::Millis, std::function<void()>>> actions_;
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> conditional_;
};

}  // namespace vb::test
