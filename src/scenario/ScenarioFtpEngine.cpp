/*
 * Keeps the virtual clock and the real engine in step. Each fceDriver call first goes through
 * pace(), which may block the caller in real time, and copyCommands() then decides whether the
 * servers' commands can be drained. The two are linked by pacedOp_ and graceOver_, which pace()
 * sets and copyCommands() reads.
 */
#include "scenario/ScenarioFtpEngine.h"

#include <algorithm>

namespace vb::scenario {

void ScenarioFtpEngine::copyCommands() {
    const std::uint64_t op = real_.runningOperation();
    if (op == 0) {
        real_.waitForIdle(Grace);
        drain_();
    } else if (op == pacedOp_ && graceOver_) {
        drain_();
    }
}

void ScenarioFtpEngine::pace() {
    const std::uint64_t op = real_.runningOperation();
    if (op == 0) return;
    const ui::Millis now = clock_();
    if (op != pacedOp_) {
        pacedOp_ = op;
        graceOver_ = false;
    } else if (now == pacedAt_) {
        return;
    }
    pacedAt_ = now;
    // If 500 ms of virtual time have passed since opVirtual_, real time is due 50 ms after
    // opReal_. Movement before then falls through to a new grace, after which both anchors are set
    // again.
    if (graceOver_ && !movesBefore(opReal_ + std::chrono::milliseconds((now - opVirtual_) / VirtualPerReal))) return;
    if (standWhileMoving()) return;
    graceOver_ = true;
    opVirtual_ = now;
    opReal_ = Real::now();
}

bool ScenarioFtpEngine::moved() {
    const std::uint64_t seen = real_.activity();
    if (seen == activitySeen_) return false;
    activitySeen_ = seen;
    return true;
}

bool ScenarioFtpEngine::standWhileMoving() {
    // Absorbs activity from before this wait, so that only new movement extends it.
    moved();
    const auto grace = answers_ && answers_(host_) ? LiveGrace : Grace;
    auto movedAt = Real::now();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(movedAt + grace - Real::now());
        if (left.count() <= 0) return false;
        if (real_.waitForOperation(std::min(left, Look))) return true;
        if (moved()) movedAt = Real::now();
    }
}

bool ScenarioFtpEngine::movesBefore(Real::time_point due) {
    moved();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Real::now());
        if (left.count() <= 0) return false;
        if (real_.waitForOperation(std::min(left, Look))) return false;
        if (moved()) return true;
    }
}

}  // namespace vb::scenario
