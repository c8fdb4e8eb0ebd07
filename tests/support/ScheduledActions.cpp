/*
 * Runs test actions from a timer on the application's own clock. A form added to the application
 * carries the timer, and each tick calls run(), which takes the timed actions that are due and
 * then the conditional ones. The timer's handler captures this object, so the destructor detaches
 * it and must run while the application still exists.
 */
#include "support/ScheduledActions.h"

#include <algorithm>
#include <string>

namespace vb::test {

namespace {
class ScheduleForm : public ui::Form {
public:
    ScheduleForm(ui::Application& app, ui::Millis step)
        : ui::Form(app, "vbTestSchedule" + std::to_string(app.forms().size())),
          timer(add<ui::Timer>("tmrSchedule", step, true)) {}
    ui::Timer& timer;
};
}  // namespace

ScheduledActions::ScheduledActions(ui::Application& app, ui::Millis step)
    : app_(app), timer_(app.addForm<ScheduleForm>(step).timer) {
    timer_.onTimer = [this] { run(); };
    timer_.form().load();
}

ScheduledActions::~ScheduledActions() {
    timer_.setEnabled(false);
    timer_.onTimer = nullptr;
}

// The time is compared with app_.now(), so it is a point on that clock, not a delay from this
// call.
void ScheduledActions::at(ui::Millis at, std::function<void()> action) { actions_.emplace_back(at, std::move(action)); }

void ScheduledActions::when(std::function<bool()> condition, std::function<void()> action) {
    conditional_.emplace_back(std::move(condition), std::move(action));
}

void ScheduledActions::run() {
    const ui::Millis now = app_.now();
    // Later actions stay in front and due ones go behind, each in the order added: at 100, times
    // 50, 200, 100 become 200 | 50, 100.
    auto due = std::stable_partition(actions_.begin(), actions_.end(), [now](const auto& a) { return a.first > now; });
    std::vector<std::pair<ui::Millis, std::function<void()>>> ready(std::make_move_iterator(due),
                                                                    std::make_move_iterator(actions_.end()));
    // Due actions leave the list before they run, so one of them may call at() without disturbing
    // this loop; what it adds waits for a later tick.
    actions_.erase(due, actions_.end());
    for (auto& [when, action] : ready) action();
    for (std::size_t i = 0; i < conditional_.size();) {
        if (conditional_[i].first()) {
            auto action = std::move(conditional_[i].second);
            // Removed before it runs, so it runs once and may itself call when(). The next entry
            // slides into place i, which is why i does not advance.
            conditional_.erase(conditional_.begin() + static_cast<long>(i));
            action();
        } else {
            ++i;
        }
    }
}

}  // namespace vb::test
