#include "platform/ui/Control.h"

#include <array>
#include <stdexcept>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace vb::ui {

std::string_view kindName(Kind k) {
    static constexpr std::array<std::string_view, 22> names = {
        "Label",       "TextBox",      "CommandButton", "CheckBox",    "OptionButton", "Frame",
        "Shape",       "Line",         "PictureBox",    "Image",       "ListBox",      "ComboBox",
        "FileListBox", "DriveListBox", "DirListBox",    "ProgressBar", "Slider",       "ListView",
        "TabStrip",    "Menu",         "Timer",         "Data"};
    auto i = static_cast<std::size_t>(k);
    return i < names.size() ? names[i] : "Control";
}

std::string withoutAccessKeys(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        else if (caption[i] == '&') continue;
        out += caption[i];
    }
    return out;
}

Control::Control(Form& form, std::string name, Rect bounds) : form_(form), name_(std::move(name)), bounds_(bounds) {}

Control::~Control() { form_.forgetControl(this); }

Application& Control::app() const { return form_.app(); }

void Control::touch() const { form_.ensureLoaded(); }

void Control::changed(Prop p) { app().notifyControl(*this, p); }

Rect Control::bounds() const {
    touch();
    return bounds_;
}

void Control::move(Rect r) {
    touch();
    if (r == bounds_) return;
    bounds_ = r;
    changed(Prop::Geometry);
}
void Control::setLeft(int v) { move({v, bounds_.top, bounds_.width, bounds_.height}); }
void Control::setTop(int v) { move({bounds_.left, v, bounds_.width, bounds_.height}); }
void Control::setWidth(int v) { move({bounds_.left, bounds_.top, v, bounds_.height}); }
void Control::setHeight(int v) { move({bounds_.left, bounds_.top, bounds_.width, v}); }

bool Control::visible() const {
    touch();
    return visible_;
}
void Control::setVisible(bool v) {
    touch();
    if (v == visible_) return;
    visible_ = v;
    changed(Prop::Visible);
}
bool Control::enabled() const {
    touch();
    return enabled_;
}
void Control::setEnabled(bool v) {
    touch();
    if (v == enabled_) return;
    enabled_ = v;
    changed(Prop::Enabled);
    enabledChanged();
}

bool Control::effectiveVisible() const {
    touch();
    for (const Control* c = this; c; c = c->container_)
        if (!c->visible_) return false;
    return true;
}
bool Control::effectiveEnabled() const {
    touch();
    for (const Control* c = this; c; c = c->container_)
        if (!c->enabled_) return false;
    return true;
}

Color Control::foreColor() const {
    touch();
    return foreColor_;
}
void Control::setForeColor(Color c) {
    touch();
    if (c == foreColor_) return;
    foreColor_ = c;
    changed(Prop::ForeColor);
}
Color Control::backColor() const {
    touch();
    return backColor_;
}
void Control::setBackColor(Color c) {
    touch();
    if (c == backColor_) return;
    backColor_ = c;
    changed(Prop::BackColor);
}
Font Control::font() const {
    touch();
    return font_;
}
void Control::setFont(const Font& f) {
    touch();
    if (f == font_) return;
    font_ = f;
    changed(Prop::Font);
}
void Control::setFontName(const std::string& name) {
    Font f = font();
    f.name = name;
    setFont(f);
}
void Control::setFontSize(double size) {
    Font f = font();
    f.size = size;
    setFont(f);
}
void Control::setFontBold(bool bold) {
    Font f = font();
    f.bold = bold;
    setFont(f);
}
std::string Control::toolTip() const {
    touch();
    return toolTip_;
}
void Control::setToolTip(const std::string& t) {
    touch();
    if (t == toolTip_) return;
    toolTip_ = t;
    changed(Prop::ToolTip);
}
int Control::tabIndex() const {
    touch();
    return tabIndex_;
}
void Control::setTabIndex(int i) {
    touch();
    if (i == tabIndex_) return;
    tabIndex_ = i;
    changed(Prop::TabIndex);
}

void Control::zOrder(ZOrder where) {
    touch();
    z_ = form_.nextZ(where == ZOrder::BringToFront);
    changed(Prop::ZOrder);
}

void Control::setContainer(Control* c) {
    if (c) {
        if (!c->holdsControls() || ((c->kind() == Kind::Menu) != (kind() == Kind::Menu)))
            throw std::invalid_argument(c->name() + " cannot hold " + name_);
        if (&c->form() != &form_) throw std::invalid_argument(c->name() + " is on another form than " + name_);
        for (const Control* up = c; up; up = up->container_)
            if (up == this) throw std::invalid_argument(name_ + " cannot hold itself");
    }
    // Layout, not a property the program reads: it loads nothing.
    if (c == container_) return;
    container_ = c;
    changed(Prop::Container);
}

bool Control::setFocus() {
    touch();
    if (!takesFocus() || !form_.isShown() || !effectiveVisible() || !effectiveEnabled()) return false;
    form_.moveFocus(this);
    return true;
}

bool Control::hasFocus() const { return form_.activeControl() == this; }

UserResult Control::userAvailable() const {
    if (app().ended()) return UserResult::refused("the program has ended");
    if (!form_.loaded() || !form_.isShown()) return UserResult::refused("form " + form_.name() + " is not shown");
    for (const Control* c = this; c; c = c->container_) {
        if (!c->visible_)
            return UserResult::refused(c == this ? name_ + " is not visible" : name_ + " sits in hidden " + c->name_);
        if (!c->enabled_)
            return UserResult::refused(c == this ? name_ + " is disabled" : name_ + " sits in disabled " + c->name_);
    }
    return UserResult::accepted();
}

UserResult Control::refuseKind(std::string_view what) const {
    return UserResult::refused(name_ + " (" + std::string(kindName(kind())) + ") does not take " + std::string(what));
}

void Control::raise(const std::function<void()>& handler) const {
    if (!handler) return;
    auto copy = handler;
    app().runHandler(copy);
}

void Control::clickedByUser() { raise(onClick); }

UserResult Control::userClick() {
    if (auto r = userAvailable(); !r) return r;
    clickedByUser();
    return UserResult::accepted();
}

UserResult Control::userDblClick() {
    if (auto r = userAvailable(); !r) return r;
    raise(onDblClick);
    return UserResult::accepted();
}

UserResult Control::userType(const std::string&) {
    if (auto r = userAvailable(); !r) return r;
    return refuseKind("typing");
}
UserResult Control::userSetText(const std::string&) {
    if (auto r = userAvailable(); !r) return r;
    return refuseKind("text");
}
UserResult Control::userSetValue(int) {
    if (auto r = userAvailable(); !r) return r;
    return refuseKind("a value");
}
UserResult Control::userChoose(const std::string&) {
    if (auto r = userAvailable(); !r) return r;
    return refuseKind("a choice of items");
}

namespace {
UserResult mouse(const Control& c, const MouseHandler& h, int b, int s, int x, int y) {
    if (auto r = c.userAvailable(); !r) return r;
    if (h) {
        MouseHandler copy = h;
        c.app().runHandler([&] { copy(b, s, x, y); });
    }
    return UserResult::accepted();
}
}  // namespace

UserResult Control::userMouseDown(int b, int s, int x, int y) { return mouse(*this, onMouseDown, b, s, x, y); }
UserResult Control::userMouseUp(int b, int s, int x, int y) { return mouse(*this, onMouseUp, b, s, x, y); }
UserResult Control::userMouseMove(int b, int s, int x, int y) { return mouse(*this, onMouseMove, b, s, x, y); }

}  // namespace vb::ui
