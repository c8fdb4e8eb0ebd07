#include "platform/ui/Application.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "platform/text/BasicText.h"
#include "platform/ui/Timer.h"

namespace vb::ui {

namespace {
constexpr int kTwipsPerPixel = 15;
}

Application::Application(Backend& backend) : backend_(backend), dialogs_(backend, handlerDepth_) {
    backend_.attach(*this);
}

Application::~Application() {
    // Forms (and their timers) go first, while the timer list they leave is still here.
    activeForm_ = nullptr;
    while (!forms_.empty()) forms_.pop_back();
}

void Application::adoptForm(std::unique_ptr<Form> f) {
    if (form(f->name())) throw std::invalid_argument("two forms named " + f->name());
    f->armLazyLoad();
    forms_.push_back(std::move(f));
}

Form* Application::form(std::string_view name) const {
    for (const auto& f : forms_)
        if (text::IEquals(f->name(), name)) return f.get();
    return nullptr;
}

Millis Application::now() const { return backend_.monotonicMs(); }
LocalTime Application::localTime() const { return backend_.localTime(); }

void Application::pause(Millis ms) {
    if (ended_) return;
    HandlerDepth::Waiting waiting(handlerDepth_);
    backend_.waitUntil(now() + std::max<Millis>(ms, 0));
}

void Application::doEvents() {
    if (ended_) return;
    HandlerDepth::Waiting waiting(handlerDepth_);
    backend_.processEvents();
}

void Application::reportFailure(const std::exception& e) {
    if (ended_) return;
    try {
        if (failureReport_) failureReport_(e);
        else dialogs_.msgBox(e.what(), Buttons::OK, Icon::Critical);
    } catch (const std::exception&) {
        // The box itself could not be shown: the event is over all the same, and the program
        // goes on.
    }
}

void Application::beep(int frequency, int durationMs) { backend_.beep(frequency, durationMs); }

int Application::screenWidthTwips() const { return backend_.screenWidthPixels() * kTwipsPerPixel; }
int Application::screenHeightTwips() const { return backend_.screenHeightPixels() * kTwipsPerPixel; }

void Application::setMousePointer(MousePointer p) {
    if (p == mousePointer_) return;
    mousePointer_ = p;
    for (Observer* o : std::vector<Observer*>(observers_)) o->applicationChanged(AppChange::MousePointer);
}

void Application::addBeforeEndHook(std::function<void()> hook) { endHooks_.push_back(std::move(hook)); }

// Each hook runs even when an earlier one failed: what they release must all be released.
void Application::runEndHooks() {
    if (hooksRan_) return;
    hooksRan_ = true;
    for (auto& hook : endHooks_) {
        try {
            hook();
        } catch (const std::exception&) {
            // The program ends anyway; what this hook could not release stays so.
        }
    }
}

void Application::endProgram() {
    runEndHooks();
    ended_ = true;
    backend_.wakeAt(std::nullopt);
    for (Observer* o : std::vector<Observer*>(observers_)) o->applicationChanged(AppChange::Ended);
    backend_.endProgram();
    // Unreachable unless a backend breaks its promise not to return.
    std::abort();
}

void Application::quit() {
    if (ended_) return;
    runEndHooks();
    ended_ = true;
    backend_.wakeAt(std::nullopt);
    for (Observer* o : std::vector<Observer*>(observers_)) o->applicationChanged(AppChange::Ended);
    backend_.quit();
}

void Application::addObserver(Observer& o) {
    if (std::find(observers_.begin(), observers_.end(), &o) == observers_.end()) observers_.push_back(&o);
}
void Application::removeObserver(Observer& o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), &o), observers_.end());
}

void Application::notifyControl(Control& c, Prop p) {
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->controlChanged(c, p);
}
void Application::notifyForm(Form& f, FormChange what) {
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->formChanged(f, what);
}

int Application::registerTimer(Timer& t) {
    timers_.push_back(&t);
    return ++timerSerial_;
}

void Application::unregisterTimer(Timer& t) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), &t), timers_.end());
}

void Application::timersChanged() { backend_.wakeAt(ended_ ? std::nullopt : nextDue()); }

std::optional<Millis> Application::nextDue() const {
    if (ended_) return std::nullopt;
    std::optional<Millis> best;
    for (const Timer* t : timers_)
        if (t->running() && (!best || t->due() < *best)) best = t->due();
    return best;
}

Millis Application::nextTimerDue(Millis interval) const { return backend_.timerDue(now() + interval, interval); }

// Earliest due first; among equal due times the timer made first (the list is in that order).
Timer* Application::firstDue(Millis at) const {
    Timer* best = nullptr;
    for (Timer* t : timers_)
        if (t->running() && t->due() <= at && (!best || t->due() < best->due())) best = t;
    return best;
}

void Application::fireDueTimers() {
    while (!ended_) {
        Timer* t = firstDue(now());
        if (!t) return;
        t->fire();
    }
}

audio::WavPlayer& Application::wavPlayer() {
    static audio::SilentWavPlayer silent;
    if (player_) return *player_;
    if (audio::WavPlayer* own = backend_.wavPlayer()) return *own;
    return silent;
}

sys::ProgramStarter& Application::programStarter() {
    static sys::NoProgramStarter none;
    if (starter_) return *starter_;
    if (sys::ProgramStarter* own = backend_.programStarter()) return *own;
    return none;
}

}  // namespace vb::ui
