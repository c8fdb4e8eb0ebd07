/*
 * Implements the stored state and behaviour of the simple controls. Setters go through assign(),
 * which loads the form, stores the value and tells observers, but returns false when the value is
 * unchanged; setters that raise an event stop there, so setting an equal value raises nothing.
 * User entry points check availability, move the focus, then change the control through the same
 * setters as code, so both paths keep the same limits and raise the same events. Bound controls
 * are filled through those setters too, after the incoming value has been noted. Text lengths and
 * caret positions count decoded characters, not bytes.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/text/Utf8.h"

namespace vb::ui {

namespace {
constexpr int kBackspace = 8;
constexpr int kEnter = 13;

// Maps a field to Checked or Unchecked, never Grayed. Numbers are checked when not zero, so -1
// counts as checked. Strings must match exactly: "True" is checked, "true" is not. Other value
// types, null included, read as unchecked.
int checkValueOf(const db::Value& v) {
    if (auto b = std::get_if<bool>(&v)) return *b ? CheckBox::Checked : CheckBox::Unchecked;
    if (auto n = std::get_if<std::int64_t>(&v)) return *n != 0 ? CheckBox::Checked : CheckBox::Unchecked;
    if (auto s = std::get_if<std::string>(&v))
        return (*s == "True" || *s == "-1" || *s == "1") ? CheckBox::Checked : CheckBox::Unchecked;
    return CheckBox::Unchecked;
}
}  // namespace

// ---- Label

Label::Label(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}

std::string Label::caption() const { return get(caption_); }
void Label::setCaption(const std::string& c) {
    if (!assign(caption_, c, Prop::Text)) return;
    markEdited();
    raise(onChange);
}
Alignment Label::alignment() const { return get(alignment_); }
void Label::setAlignment(Alignment a) { assign(alignment_, a, Prop::Style); }
bool Label::transparent() const { return get(transparent_); }
void Label::setTransparent(bool t) { assign(transparent_, t, Prop::Style); }
bool Label::wordWrap() const { return get(wordWrap_); }
void Label::setWordWrap(bool w) { assign(wordWrap_, w, Prop::Style); }

void Label::fillFromField(const db::Value& v) {
    // The guard stays alive until the function returns, so the markEdited() call inside
    // setCaption(), and any Change handler, run while it is in place.
    Filling filling(*this);
    noteFilled(db::asText(v));
    setCaption(db::asText(v));
}

// ---- TextBox

TextBox::TextBox(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {
    // Replaces the base's button-face default. setBackColor() would touch the form, and so could
    // load it while the control is still being constructed.
    initBackColor(colors::WindowBackground);
}

std::string TextBox::text() const { return get(text_); }

void TextBox::setText(const std::string& t) {
    // Must come before maxLength_ is read, since a Load handler run by the touch may set the
    // limit.
    touch();
    std::string next = maxLength_ > 0 ? text::utf8::cut(t, static_cast<std::size_t>(maxLength_)) : t;
    if (!assign(text_, next, Prop::Text)) return;
    // The caret is settled before Change is raised, so a handler sees the new position and any
    // selection it makes is kept.
    selStart_ = static_cast<int>(text::utf8::length(text_));
    selLength_ = 0;
    markEdited();
    raise(onChange);
}

int TextBox::selStart() const { return get(selStart_); }
int TextBox::selLength() const { return get(selLength_); }

void TextBox::setSelection(int start, int length) {
    touch();
    const int size = static_cast<int>(text::utf8::length(text_));
    selStart_ = std::clamp(start, 0, size);
    // Limited by what is left after the start: in a text of 5, (3, 9) becomes (3, 2) and (8, 1)
    // becomes (5, 0).
    selLength_ = std::clamp(length, 0, size - selStart_);
}

void TextBox::applyUserEdit(const std::string& next, int caret) {
    setText(next);
    // setText() has put the caret at the end. It moves back to the edit only if the text is still
    // the one asked for; after a rewrite by a handler or a cut to the maximum length, `caret` may
    // no longer fit the text.
    if (text_ == next) setSelection(caret, 0);
}

int TextBox::maxLength() const { return get(maxLength_); }
// A negative limit becomes 0, meaning none. Text already in the box is not shortened here; the new
// limit applies from the next setText().
void TextBox::setMaxLength(int n) { assign(maxLength_, std::max(n, 0), Prop::MaxLength); }
bool TextBox::locked() const { return get(locked_); }
void TextBox::setLocked(bool l) { assign(locked_, l, Prop::Locked); }
char32_t TextBox::passwordChar() const { return get(passwordChar_); }
void TextBox::setPasswordChar(char32_t c) { assign(passwordChar_, c, Prop::PasswordChar); }
bool TextBox::multiLine() const { return get(multiLine_); }
void TextBox::setMultiLine(bool m) { assign(multiLine_, m, Prop::Style); }
Alignment TextBox::alignment() const { return get(alignment_); }
void TextBox::setAlignment(Alignment a) { assign(alignment_, a, Prop::Style); }

UserResult TextBox::userType(const std::string& typed) {
    if (auto r = userAvailable(); !r) return r;
    form().moveFocus(this);
    for (char32_t c : text::utf8::decode(typed)) {
        // A handler of the key before may have disabled or hidden the box.
        if (auto r = userAvailable(); !r) return r;
        int key = static_cast<int>(c);
        if (onKeyPress) {
            // Runs a copy, so the handler may assign onKeyPress while it is running. `key` is
            // captured by reference, which is how its changes get back to the loop.
            auto handler = onKeyPress;
            app().runHandler([&] { handler(key); });
        }
        // Tested after the handler, so a locked box still raises KeyPress for each key.
        if (key == 0 || locked_) continue;
        // Text and selection are read afresh for each key, after KeyPress, because the handler may
        // have changed either.
        std::vector<char32_t> chars = text::utf8::decode(text_);
        const int size = static_cast<int>(chars.size());
        int start = std::clamp(selStart_, 0, size);
        int length = std::clamp(selLength_, 0, size - start);
        std::vector<char32_t> inserted;
        if (key == kBackspace) {
            // With a selection, backspace just erases it. Without one it widens the range to the
            // character before the caret; at position 0 nothing is erased and the text stays
            // equal.
            if (length == 0 && start > 0) {
                --start;
                length = 1;
            }
        } else if (key == kEnter || key == '\n') {
            // Enter is dropped in a single-line box, though KeyPress has already seen it. In a
            // multi-line box it inserts two characters, so the caret advances by 2.
            if (!multiLine_) continue;
            inserted = {U'\r', U'\n'};
        } else {
            // The selected characters are about to go, so they don't count. With a limit of 5 and
            // "hello", a key is dropped when nothing is selected, but with 2 selected 5 - 2 = 3
            // leaves room.
            if (maxLength_ > 0 && size - length >= maxLength_) continue;
            inserted = {static_cast<char32_t>(key)};
        }
        chars.erase(chars.begin() + start, chars.begin() + start + length);
        chars.insert(chars.begin() + start, inserted.begin(), inserted.end());
        std::string next;
        for (char32_t ch : chars) text::utf8::append(next, ch);
        // Happens when the typed character equals the selected one, or on backspace at the start.
        // Only the caret moves and Change is not raised: in "abc" with "b" selected, typing "b"
        // leaves the caret at 2.
        if (next == text_) {
            setSelection(start + static_cast<int>(inserted.size()), 0);
            continue;
        }
        // For "abcd" with start 1 and length 2, typing "X" gives "aXd" with the caret at 2.
        applyUserEdit(next, start + static_cast<int>(inserted.size()));
    }
    return UserResult::accepted();
}

UserResult TextBox::userSetText(const std::string& t) {
    if (auto r = userAvailable(); !r) return r;
    // Refused outright, unlike userType(), which accepts the input and drops the keys of a locked
    // box.
    if (locked_) return UserResult::refused(name() + " is locked");
    form().moveFocus(this);
    setText(t);
    return UserResult::accepted();
}

UserResult TextBox::userEdit(const std::string& t, int caret) {
    if (auto r = userAvailable(); !r) return r;
    if (locked_) return UserResult::refused(name() + " is locked");
    form().moveFocus(this);
    applyUserEdit(t, caret);
    return UserResult::accepted();
}

void TextBox::fillFromField(const db::Value& v) {
    Filling filling(*this);
    const std::string t = db::asText(v);
    // Notes the text as cut, so that it matches what setText() will store. With a limit of 3, a
    // field holding "abcd" is noted as "abc".
    noteFilled(maxLength_ > 0 ? text::utf8::cut(t, static_cast<std::size_t>(maxLength_)) : t);
    setText(t);
}

// ---- CommandButton

CommandButton::CommandButton(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}

std::string CommandButton::caption() const { return get(caption_); }
void CommandButton::setCaption(const std::string& c) { assign(caption_, c, Prop::Text); }
std::string CommandButton::picture() const { return get(picture_); }
// Only the name is stored and announced; no file is opened here.
void CommandButton::setPicture(const std::string& file) { assign(picture_, file, Prop::Picture); }

void CommandButton::clickedByUser() {
    form().moveFocus(this);
    raise(onClick);
}

// ---- CheckBox

CheckBox::CheckBox(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}

std::string CheckBox::caption() const { return get(caption_); }
void CheckBox::setCaption(const std::string& c) { assign(caption_, c, Prop::Text); }
int CheckBox::value() const { return get(value_); }

void CheckBox::setValue(int v) {
    // Values outside 0 to 2 are held at the nearer end, so 7 becomes Grayed and -1 becomes
    // Unchecked, unlike a field value of -1. Click follows a change made by code as well as one
    // made by the user.
    if (!assign(value_, std::clamp(v, 0, 2), Prop::Value)) return;
    markEdited();
    raise(onClick);
}

void CheckBox::clickedByUser() {
    form().moveFocus(this);
    // A grayed box becomes checked. setValue() raises Click, so raising it here as well would run
    // the handler twice.
    setValue(value_ == Checked ? Unchecked : Checked);
}

UserResult CheckBox::userSetValue(int v) {
    if (auto r = userAvailable(); !r) return r;
    if (v != Unchecked && v != Checked) return UserResult::refused(name() + " takes 0 or 1");
    form().moveFocus(this);
    setValue(v);
    return UserResult::accepted();
}

void CheckBox::fillFromField(const db::Value& v) {
    Filling filling(*this);
    // Noted as a bool, the same type boundValue() returns.
    noteFilled(checkValueOf(v) == Checked);
    setValue(checkValueOf(v));
}

// ---- OptionButton

OptionButton::OptionButton(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}

std::string OptionButton::caption() const { return get(caption_); }
void OptionButton::setCaption(const std::string& c) { assign(caption_, c, Prop::Text); }
bool OptionButton::value() const { return get(value_); }

void OptionButton::setValue(bool on) {
    if (!assign(value_, on, Prop::Value)) return;
    // Switching off raises no Click and leaves the other buttons alone, so a group can end up with
    // none chosen.
    if (!on) return;
    for (const auto& c : form().controls()) {
        auto* other = dynamic_cast<OptionButton*>(c.get());
        // Buttons with the same container form a group, and those with no container form one
        // together. The field is cleared directly, so the others tell their observers but raise no
        // Click. Click comes after the loop, when the rest of the group is already off.
        if (other && other != this && other->container() == container() && other->value_) {
            other->value_ = false;
            other->changed(Prop::Value);
        }
    }
    raise(onClick);
}

void OptionButton::clickedByUser() {
    form().moveFocus(this);
    // Clicking a button that is already on moves the focus but raises no Click, as the value does
    // not change.
    setValue(true);
}

UserResult OptionButton::userSetValue(int v) {
    if (auto r = userAvailable(); !r) return r;
    if (v == 0) return UserResult::refused(name() + " is cleared only by choosing another");
    clickedByUser();
    return UserResult::accepted();
}

// ---- Frame, PictureBox, Image

Frame::Frame(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}
std::string Frame::caption() const { return get(caption_); }
void Frame::setCaption(const std::string& c) { assign(caption_, c, Prop::Text); }
bool Frame::bordered() const { return get(bordered_); }
void Frame::setBordered(bool b) { assign(bordered_, b, Prop::Style); }

PictureBox::PictureBox(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}
std::string PictureBox::picture() const { return get(picture_); }
void PictureBox::setPicture(const std::string& file) { assign(picture_, file, Prop::Picture); }

Image::Image(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}
std::string Image::picture() const { return get(picture_); }
void Image::setPicture(const std::string& file) { assign(picture_, file, Prop::Picture); }
bool Image::stretch() const { return get(stretch_); }
void Image::setStretch(bool s) { assign(stretch_, s, Prop::Style); }

// ---- Shape, Line

Shape::Shape(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}
ShapeKind Shape::shape() const { return get(shape_); }
void Shape::setShape(ShapeKind s) { assign(shape_, s, Prop::Style); }
Color Shape::fillColor() const { return get(fillColor_); }
void Shape::setFillColor(Color c) { assign(fillColor_, c, Prop::FillColor); }
bool Shape::filled() const { return get(filled_); }
// Announced as FillColor, like the colour itself, so observers cannot tell the two changes apart
// by the property.
void Shape::setFilled(bool f) { assign(filled_, f, Prop::FillColor); }
Color Shape::borderColor() const { return get(borderColor_); }
void Shape::setBorderColor(Color c) { assign(borderColor_, c, Prop::BorderColor); }

// Width and height keep their sign, which lets x2() and y2() recover the end point: from (100, 50)
// to (40, 80) the width is -60 and the height 30.
Line::Line(Form& form, std::string name, int x1, int y1, int x2, int y2)
    : Control(form, std::move(name), {x1, y1, x2 - x1, y2 - y1}) {}
Color Line::borderColor() const { return get(borderColor_); }
void Line::setBorderColor(Color c) { assign(borderColor_, c, Prop::BorderColor); }

// ---- ProgressBar, Slider

ProgressBar::ProgressBar(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}
int ProgressBar::min() const { return get(min_); }
int ProgressBar::max() const { return get(max_); }
void ProgressBar::setRange(int lo, int hi) {
    touch();
    // Keeps min_ <= max_, which std::clamp requires.
    if (hi < lo) std::swap(lo, hi);
    // Both ends are stored, the lower first, whichever of them moves.
    const bool minMoved = assign(min_, lo, Prop::Range);
    const bool maxMoved = assign(max_, hi, Prop::Range);
    // Clamps against both new ends: with value 80, setRange(50, 10) gives the range 10 to 50 and
    // the value 50.
    if (minMoved || maxMoved) assign(value_, std::clamp(value_, min_, max_), Prop::Value);
}
int ProgressBar::value() const { return get(value_); }
void ProgressBar::setValue(int v) { assign(value_, std::clamp(v, min_, max_), Prop::Value); }

Slider::Slider(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}
int Slider::min() const { return get(min_); }
int Slider::max() const { return get(max_); }
void Slider::setRange(int lo, int hi) {
    touch();
    if (hi < lo) std::swap(lo, hi);
    const bool minMoved = assign(min_, lo, Prop::Range);
    const bool maxMoved = assign(max_, hi, Prop::Range);
    // Goes through setValue(), so a range that pushes the value raises Change: at 8 in 0 to 10,
    // setRange(0, 5) stores 5 and raises it once.
    if (minMoved || maxMoved) setValue(value_);
}
int Slider::value() const { return get(value_); }
void Slider::setValue(int v) {
    if (assign(value_, std::clamp(v, min_, max_), Prop::Value)) raise(onChange);
}
UserResult Slider::userSetValue(int v) {
    if (auto r = userAvailable(); !r) return r;
    form().moveFocus(this);
    // A value outside the range is accepted and held at the nearer end, where CheckBox refuses one
    // it does not take.
    setValue(v);
    return UserResult::accepted();
}

}  // namespace vb::ui
