/*
 * Runs a form's life: loading on first use, showing, activating, hiding and unloading, together
 * with its controls, focus and window properties. Property setters load an armed form first, then
 * return early if the value is unchanged, and otherwise store it and notify the Application;
 * setFrame() skips the loading. State is updated before the program's handlers run, so they see
 * the form as it now is, while unloading asks its handlers first because they can cancel it.
 */
#include "platform/ui/Form.h"

#include <algorithm>

#include "platform/text/BasicText.h"
#include "platform/ui/Application.h"

namespace vb::ui {

Form::Form(Application& app, std::string name) : app_(app), name_(std::move(name)) { caption_ = name_; }

Form::~Form() {
    activeControl_ = nullptr;
    // Controls go while the form's members are still whole; later ones may sit in earlier ones.
    while (!controls_.empty()) {
        // The name goes first, so a lookup made while the control is being destroyed cannot find
        // it. Controls are removed from the last to the first.
        byName_.erase(controls_.back()->name());
        controls_.pop_back();
    }
}

std::size_t Form::NameHash::operator()(std::string_view name) const {
    std::size_t h = 14695981039346656037ull;
    for (char ch : name) {
        // Only ASCII counts, its letters folded: names that compare equal without regard to
        // case (NameEquals folds letters beyond ASCII too) then always hash alike.
        const auto c = static_cast<unsigned char>(ch);
        // Names that differ only in letters beyond ASCII hash alike, and NameEquals tells them
        // apart.
        if (c >= 0x80) continue;
        h = (h ^ static_cast<std::size_t>(c >= 'A' && c <= 'Z' ? c + 0x20 : c)) * 1099511628211ull;
    }
    return h;
}

bool Form::NameEquals::operator()(std::string_view a, std::string_view b) const { return text::IEquals(a, b); }

void Form::adopt(std::unique_ptr<Control> c) {
    // Checked before anything is stored, so a throw leaves the form unchanged. Case is ignored:
    // "Text1" and "text1" clash.
    if (control(c->name())) throw std::invalid_argument("two controls named " + c->name() + " on " + name_);
    // Must come before the move below, which leaves c empty.
    byName_.emplace(c->name(), c.get());
    controls_.push_back(std::move(c));
}

Control* Form::control(std::string_view controlName) const {
    auto it = byName_.find(controlName);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<Control*> Form::tabOrder() const {
    std::vector<Control*> out;
    for (const auto& c : controls_)
        if (c->takesFocus()) out.push_back(c.get());
    // The stable sort keeps adoption order among equal indexes: controls with 2, 0, 0 come out as
    // second, third, first.
    std::stable_sort(out.begin(), out.end(), [](Control* a, Control* b) { return a->tabIndex() < b->tabIndex(); });
    return out;
}

void Form::notify(FormChange what) { app_.notifyForm(*this, what); }

void Form::ensureLoaded() {
    // An unloaded form counts as not loaded, so the next touch loads it again. load() ignores both
    // the armed flag and design mode.
    if (armed_ && !loaded_ && !app_.designing()) runLoad();
}

void Form::load() {
    if (!loaded_) runLoad();
}

void Form::runLoad() {
    // Marked loaded first, so that Load touching its own controls does not load again.
    loaded_ = true;
    shownSinceLoad_ = false;
    // Indexing and reading the size on each turn keep the loop valid if a control's loading adds
    // another control.
    for (std::size_t i = 0; i < controls_.size(); ++i) controls_[i]->formLoading();
    notify(FormChange::Loaded);
    if (onLoad) {
        // Handlers are copied before they run, here and below, so one that replaces or clears its
        // own slot does not destroy the function being executed.
        auto handler = onLoad;
        app_.runHandler(handler);
    }
}

void Form::resized() {
    if (onResize) {
        auto handler = onResize;
        app_.runHandler(handler);
    }
}

void Form::show() {
    load();
    if (!visible_) {
        visible_ = true;
        notify(FormChange::Shown);
        // The resize handler runs on the first show after a load; hiding and showing again does
        // not repeat it.
        if (!shownSinceLoad_) {
            shownSinceLoad_ = true;
            resized();
        }
    }
    if (app_.activeForm() != this) {
        // Set before the handler runs, so that it finds this form active. Showing a form that is
        // already active does not run the handler again.
        app_.setActiveForm(this);
        if (onActivate) {
            auto handler = onActivate;
            app_.runHandler(handler);
        }
    }
}

void Form::hide() {
    // Hiding a form that was never loaded still loads it and runs its Load handler.
    load();
    if (!visible_) return;
    visible_ = false;
    if (app_.activeForm() == this) app_.setActiveForm(nullptr);
    notify(FormChange::Hidden);
}

bool Form::visible() const {
    touch();
    return visible_;
}

void Form::setVisible(bool v) { v ? show() : hide(); }

bool Form::unload(UnloadReason reason) {
    if (!loaded_) return true;
    // One variable serves both handlers: a nonzero value after either one stops the unload, with
    // the form still loaded and visible if it was. The second handler always starts from 0.
    int cancel = 0;
    if (onQueryUnload) {
        auto handler = onQueryUnload;
        app_.runHandler([&] { handler(cancel, reason); });
    }
    if (cancel) return false;
    if (onUnload) {
        auto handler = onUnload;
        app_.runHandler([&] { handler(cancel); });
    }
    if (cancel) return false;
    if (visible_) {
        visible_ = false;
        if (app_.activeForm() == this) app_.setActiveForm(nullptr);
        notify(FormChange::Hidden);
    }
    // Cleared only after both handlers, so a handler reading the form's properties does not load
    // it again. The control objects are kept for the next load.
    loaded_ = false;
    activeControl_ = nullptr;
    app_.timersChanged();
    notify(FormChange::Unloaded);
    return true;
}

UserResult Form::userClose() {
    if (app_.ended()) return UserResult::refused("the program has ended");
    if (!loaded_ || !visible_) return UserResult::refused("form " + name_ + " is not shown");
    // The result is ignored: the user's action counts as accepted even when a handler cancels the
    // close.
    unload(UnloadReason::UserClose);
    return UserResult::accepted();
}

UserResult Form::userSetWindowState(WindowState s) {
    if (app_.ended()) return UserResult::refused("the program has ended");
    if (!loaded_ || !visible_) return UserResult::refused("form " + name_ + " is not shown");
    setWindowState(s);
    return UserResult::accepted();
}

UserResult Form::userActivate() {
    if (app_.ended()) return UserResult::refused("the program has ended");
    if (!loaded_ || !visible_) return UserResult::refused("form " + name_ + " is not shown");
    if (app_.activeForm() == this) return UserResult::accepted();
    app_.setActiveForm(this);
    if (onActivate) {
        auto handler = onActivate;
        app_.runHandler(handler);
    }
    return UserResult::accepted();
}

UserResult Form::userMouseMove(int button, int shift, int x, int y) {
    if (app_.ended()) return UserResult::refused("the program has ended");
    if (!loaded_ || !visible_) return UserResult::refused("form " + name_ + " is not shown");
    if (onMouseMove) {
        auto handler = onMouseMove;
        app_.runHandler([&] { handler(button, shift, x, y); });
    }
    return UserResult::accepted();
}

std::string Form::caption() const {
    touch();
    return caption_;
}
void Form::setCaption(const std::string& c) {
    ensureLoaded();
    if (c == caption_) return;
    caption_ = c;
    notify(FormChange::Caption);
}
WindowState Form::windowState() const {
    touch();
    return state_;
}
void Form::setWindowState(WindowState s) {
    ensureLoaded();
    if (s == state_) return;
    state_ = s;
    notify(FormChange::WindowState);
    resized();
}
void Form::setFrame(const WindowFrame& f) {
    if (f == frame_) return;
    frame_ = f;
    notify(FormChange::Frame);
}

bool Form::topMost() const {
    touch();
    return topMost_;
}
void Form::setTopMost(bool on) {
    ensureLoaded();
    if (on == topMost_) return;
    topMost_ = on;
    notify(FormChange::TopMost);
}
Rect Form::bounds() const {
    touch();
    return bounds_;
}
void Form::move(Rect r) {
    ensureLoaded();
    if (r == bounds_) return;
    // Worked out before bounds_ is overwritten. A move that changes only the position does not run
    // the resize handler.
    bool sized = r.width != bounds_.width || r.height != bounds_.height;
    bounds_ = r;
    notify(FormChange::Geometry);
    if (sized && loaded_) resized();
}
void Form::setLeft(int v) { move({v, bounds_.top, bounds_.width, bounds_.height}); }
void Form::setTop(int v) { move({bounds_.left, v, bounds_.width, bounds_.height}); }
void Form::setWidth(int v) { move({bounds_.left, bounds_.top, v, bounds_.height}); }
void Form::setHeight(int v) { move({bounds_.left, bounds_.top, bounds_.width, v}); }
Color Form::backColor() const {
    touch();
    return backColor_;
}
void Form::setBackColor(Color c) {
    ensureLoaded();
    if (c == backColor_) return;
    backColor_ = c;
    notify(FormChange::BackColor);
}

void Form::centre() {
    // Loading comes first because Load may change the size used below. A form 5000 wide on a
    // screen of 15000 gets left 5000; one of 17000 gets -1000.
    ensureLoaded();
    move({(app_.screenWidthTwips() - bounds_.width) / 2, (app_.screenHeightTwips() - bounds_.height) / 2, bounds_.width,
          bounds_.height});
}

void Form::moveFocus(Control* to) {
    if (to == activeControl_) return;
    Control* from = activeControl_;
    // Set before the handlers run, so the LostFocus handler already sees the new control as
    // active. Null means that no control has focus.
    activeControl_ = to;
    notify(FormChange::Focus);
    if (from && from->onLostFocus) {
        auto handler = from->onLostFocus;
        app_.runHandler(handler);
    }
    // The LostFocus handler may have moved focus elsewhere; this control then no longer has it and
    // gets no GotFocus.
    if (to && activeControl_ == to && to->onGotFocus) {
        auto handler = to->onGotFocus;
        app_.runHandler(handler);
    }
}

void Form::forgetControl(Control* c) {
    // No handler or notice is run, as the control may be on its way out.
    if (activeControl_ == c) activeControl_ = nullptr;
}

// Front numbers rise and back numbers fall with each call, so the latest call in a direction gets
// the outermost place.
int Form::nextZ(bool front) { return front ? ++zFront_ : --zBack_; }

}  // namespace vb::ui
