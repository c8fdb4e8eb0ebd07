#pragma once
// The program's windowing context: its forms by name, its timers and clock, pauses that keep
// handling events, the dialogs, the screen, the mouse pointer and the end of the program.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileSource.h"
#include "platform/ui/Form.h"
#include "platform/ui/Observer.h"
#include "platform/ui/Types.h"

namespace vb::ui {

class Timer;

// Makes the record set behind the data control `dataControlName` of `form`.
using DataSourceFactory = std::function<std::unique_ptr<DataSource>(Form& form, const std::string& dataControlName)>;

class Application final : private EventSink {
public:
    explicit Application(Backend& backend);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Makes and registers a form; from then on touching it loads it.
    template <class F, class... Args>
    F& addForm(Args&&... args) {
        auto made = std::make_unique<F>(*this, std::forward<Args>(args)...);
        F& ref = *made;
        adoptForm(std::move(made));
        return ref;
    }
    // While one of these lives, the program is being put together: code outside a form's own
    // constructor that adds controls to it or sets their design values loads no form. Load,
    // Show and Hide still load; once the last one ends, the first touch loads as before.
    class DesignTime {
    public:
        explicit DesignTime(Application& app) : app_(app) { ++app_.designing_; }
        ~DesignTime() { --app_.designing_; }
        DesignTime(const DesignTime&) = delete;
        DesignTime& operator=(const DesignTime&) = delete;

    private:
        Application& app_;
    };
    bool designing() const { return designing_ > 0; }

    // By name, ignoring case; nullptr when there is none. The program's own code reaches its
    // windows by their types (`find`); the names are for scripted runs and renderers.
    Form* form(std::string_view name) const;
    // The window of class F (the first such, in the order the windows were made); nullptr when
    // the program has none.
    template <class F>
    F* find() const {
        for (const auto& f : forms_)
            if (auto* typed = dynamic_cast<F*>(f.get())) return typed;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Form>>& forms() const { return forms_; }
    Form* activeForm() const { return activeForm_; }

    // Time.
    Millis now() const;
    LocalTime localTime() const;
    // Waits `ms` while every timer that comes due runs (nested to any depth); ends no earlier
    // than `ms` after it began.
    void pause(Millis ms);
    // Runs what is due now without letting time pass.
    void doEvents();

    Dialogs& dialogs() { return dialogs_; }

    // Runs one of the program's handlers (a click, a change, a tick, a form's Load ...). The
    // first handler that runs since the last wait began is an event's edge: a failure that
    // leaves it is said in a box (setFailureReport) and the program goes on, so no click, key
    // or tick ends the program by an exception. A handler that program code sets off inside
    // another one hands its failure on to that code, as a call does. Only std::exception is
    // caught: what stops a run on purpose passes.
    template <class F>
    void runHandler(F&& handler) {
        if (handlerDepth_.now() > 0) {
            HandlerDepth::Running running(handlerDepth_);
            handler();
            return;
        }
        try {
            HandlerDepth::Running running(handlerDepth_);
            handler();
        } catch (const std::exception& e) {
            reportFailure(e);
        }
    }
    // What says a failure that left an event's handler; without one, a box with its message.
    void setFailureReport(std::function<void(const std::exception&)> report) { failureReport_ = std::move(report); }
    void beep(int frequency, int durationMs);

    int screenWidthTwips() const;
    int screenHeightTwips() const;
    MousePointer mousePointer() const { return mousePointer_; }
    void setMousePointer(MousePointer p);

    // Runs before the program ends, in the order registered, once.
    void addBeforeEndHook(std::function<void()> hook);
    // Ends the program at once: the hooks run, no close event fires, no timer fires again.
    [[noreturn]] void endProgram();
    // The normal end, once the running handler returns: hooks, then the backend's loop stops.
    void quit();
    bool ended() const { return ended_; }

    // Seams to the database and file layers.
    void setDataSourceFactory(DataSourceFactory f) { dataSourceFactory_ = std::move(f); }
    const DataSourceFactory& dataSourceFactory() const { return dataSourceFactory_; }
    void setFileSource(FileSource* files) { files_ = files; }
    FileSource* fileSource() const { return files_; }
    // The preview player and the program start: those given here, else the backend's own,
    // else ones that play and start nothing.
    void setWavPlayer(audio::WavPlayer* player) { player_ = player; }
    audio::WavPlayer& wavPlayer();
    void setProgramStarter(sys::ProgramStarter* starter) { starter_ = starter; }
    sys::ProgramStarter& programStarter();

    void addObserver(Observer& o);
    void removeObserver(Observer& o);

    Backend& backend() const { return backend_; }

    // For forms, controls and timers.
    void notifyControl(Control& c, Prop p);
    void notifyForm(Form& f, FormChange what);
    void setActiveForm(Form* f) { activeForm_ = f; }
    int registerTimer(Timer& t);
    void unregisterTimer(Timer& t);
    void timersChanged();
    // When a timer of `interval` started now next comes due.
    Millis nextTimerDue(Millis interval) const;

private:
    void adoptForm(std::unique_ptr<Form> f);
    void reportFailure(const std::exception& e);
    void runEndHooks();
    std::optional<Millis> nextDue() const override;
    void fireDueTimers() override;
    Timer* firstDue(Millis at) const;

    Backend& backend_;
    HandlerDepth handlerDepth_;
    Dialogs dialogs_;
    std::function<void(const std::exception&)> failureReport_;
    std::vector<std::unique_ptr<Form>> forms_;
    Form* activeForm_ = nullptr;
    std::vector<Timer*> timers_;  // creation order
    int timerSerial_ = 0;
    std::vector<Observer*> observers_;
    std::vector<std::function<void()>> endHooks_;
    bool hooksRan_ = false;
    bool ended_ = false;
    int designing_ = 0;
    MousePointer mousePointer_ = MousePointer::Default;
    DataSourceFactory dataSourceFactory_;
    FileSource* files_ = nullptr;
    audio::WavPlayer* player_ = nullptr;
    sys::ProgramStarter* starter_ = nullptr;
};

}  // namespace vb::ui
