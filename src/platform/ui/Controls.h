#pragma once
// The simple control kinds: labels, text boxes, buttons, check and option buttons, frames,
// shapes, lines, pictures, progress bars and sliders.
#include <functional>
#include <string>

#include "platform/ui/BoundField.h"
#include "platform/ui/Control.h"

namespace vb::ui {

enum class Alignment { Left = 0, Right = 1, Center = 2 };

class Label : public Control, public BoundField {
public:
    Label(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::Label; }
    std::string caption() const;
    // Raises Change when the caption changes.
    void setCaption(const std::string& c);
    Alignment alignment() const;
    void setAlignment(Alignment a);
    bool transparent() const;
    void setTransparent(bool t);
    bool wordWrap() const;
    void setWordWrap(bool w);
    std::string displayText() const override { return caption(); }

    std::function<void()> onChange;

    void fillFromField(const db::Value& v) override;
    db::Value boundValue() const override { return caption_; }

private:
    std::string caption_;
    Alignment alignment_ = Alignment::Left;
    bool transparent_ = false;
    bool wordWrap_ = false;
};

class TextBox : public Control, public BoundField {
public:
    TextBox(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::TextBox; }
    std::string text() const;
    // Cut to maxLength; raises Change when the text changes, and only then.
    void setText(const std::string& t);
    // Characters; 0 for no limit.
    int maxLength() const;
    void setMaxLength(int n);
    bool locked() const;
    void setLocked(bool l);
    // 0 for none, else the character shown for each one typed.
    char32_t passwordChar() const;
    void setPasswordChar(char32_t c);
    bool multiLine() const;
    void setMultiLine(bool m);
    Alignment alignment() const;
    void setAlignment(Alignment a);
    std::string displayText() const override { return text(); }
    bool takesFocus() const override { return true; }

    // The caret and the selection, in characters: the selection runs from selStart for
    // selLength characters and the caret stands at its end. Text set by code (a handler's
    // rewrite included) puts the caret at the end with nothing selected.
    int selStart() const;
    int selLength() const;
    // Clamped to the text.
    void setSelection(int start, int length);

    // Key by key: KeyPress (which may change the key, or set it to 0 to swallow it), then the
    // character replaces the selection, or goes in at the caret, unless the box is locked or
    // full; backspace takes the selection or the character before the caret.
    UserResult userType(const std::string& typed) override;
    // The text replaced at once, with no KeyPress; the caret goes to the end.
    UserResult userSetText(const std::string& t) override;
    // An edit the editor made itself (the delete key, a cut): the new text, with the caret at
    // `caret`, unless a Change handler rewrote it.
    UserResult userEdit(const std::string& t, int caret);

    std::function<void()> onChange;
    std::function<void(int& key)> onKeyPress;

    void fillFromField(const db::Value& v) override;
    db::Value boundValue() const override { return text_; }

private:
    std::string text_;
    int maxLength_ = 0;
    bool locked_ = false;
    char32_t passwordChar_ = 0;
    bool multiLine_ = false;
    Alignment alignment_ = Alignment::Left;
    int selStart_ = 0;
    int selLength_ = 0;

    // Stores the user's edit; the caret stays where the edit left it unless a handler rewrote
    // the text.
    void applyUserEdit(const std::string& next, int caret);
};

class CommandButton : public Control {
public:
    CommandButton(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::CommandButton; }
    std::string caption() const;
    void setCaption(const std::string& c);
    std::string picture() const;
    void setPicture(const std::string& file);
    // The program running the button's handler itself, which works while it is disabled.
    void click() { raise(onClick); }
    std::string displayText() const override { return caption(); }
    bool takesFocus() const override { return true; }

protected:
    void clickedByUser() override;

private:
    std::string caption_;
    std::string picture_;
};

class CheckBox : public Control, public BoundField {
public:
    static constexpr int Unchecked = 0;
    static constexpr int Checked = 1;
    static constexpr int Grayed = 2;

    CheckBox(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::CheckBox; }
    std::string caption() const;
    void setCaption(const std::string& c);
    int value() const;
    // Raises Click when the value changes.
    void setValue(int v);
    bool checked() const { return value() == Checked; }
    std::string displayText() const override { return caption(); }
    bool takesFocus() const override { return true; }
    UserResult userSetValue(int v) override;

    // Yes/No fields: checked is Yes.
    void fillFromField(const db::Value& v) override;
    db::Value boundValue() const override { return value_ == Checked; }

protected:
    void clickedByUser() override;

private:
    std::string caption_;
    int value_ = Unchecked;
};

class OptionButton : public Control {
public:
    OptionButton(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::OptionButton; }
    std::string caption() const;
    void setCaption(const std::string& c);
    bool value() const;
    // Set on, it clears the other option buttons in the same container and raises Click.
    void setValue(bool on);
    std::string displayText() const override { return caption(); }
    bool takesFocus() const override { return true; }
    UserResult userSetValue(int v) override;

protected:
    void clickedByUser() override;

private:
    std::string caption_;
    bool value_ = false;
};

class Frame : public Control {
public:
    Frame(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::Frame; }
    bool holdsControls() const override { return true; }
    std::string caption() const;
    void setCaption(const std::string& c);
    bool bordered() const;
    void setBordered(bool b);
    std::string displayText() const override { return caption(); }

private:
    std::string caption_;
    bool bordered_ = true;
};

class PictureBox : public Control {
public:
    PictureBox(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::PictureBox; }
    bool holdsControls() const override { return true; }
    // The picture file; empty for none.
    std::string picture() const;
    void setPicture(const std::string& file);

private:
    std::string picture_;
};

// A picture built into the program rather than read from a file: the renderer draws it. The
// name cannot be a file path.
inline constexpr const char* BuiltInFasciaPicture = "builtin:fascia";

class Image : public Control {
public:
    Image(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::Image; }
    std::string picture() const;
    void setPicture(const std::string& file);
    bool stretch() const;
    void setStretch(bool s);

private:
    std::string picture_;
    bool stretch_ = false;
};

enum class ShapeKind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5 };

class Shape : public Control {
public:
    Shape(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::Shape; }
    ShapeKind shape() const;
    void setShape(ShapeKind s);
    Color fillColor() const;
    void setFillColor(Color c);
    bool filled() const;
    void setFilled(bool f);
    Color borderColor() const;
    void setBorderColor(Color c);
    UserResult userClick() override { return refuseKind("clicks"); }
    UserResult userDblClick() override { return refuseKind("clicks"); }

private:
    ShapeKind shape_ = ShapeKind::Rectangle;
    Color fillColor_ = colors::Black;
    bool filled_ = false;
    Color borderColor_ = colors::WindowText;
};

class Line : public Control {
public:
    Line(Form& form, std::string name, int x1, int y1, int x2, int y2);
    Kind kind() const override { return Kind::Line; }
    int x1() const { return left(); }
    int y1() const { return top(); }
    int x2() const { return left() + width(); }
    int y2() const { return top() + height(); }
    Color borderColor() const;
    void setBorderColor(Color c);
    UserResult userClick() override { return refuseKind("clicks"); }
    UserResult userDblClick() override { return refuseKind("clicks"); }

private:
    Color borderColor_ = colors::WindowText;
};

class ProgressBar : public Control {
public:
    ProgressBar(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::ProgressBar; }
    int min() const;
    int max() const;
    // A value outside the range is held at its nearer end.
    void setRange(int min, int max);
    int value() const;
    void setValue(int v);

private:
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
};

class Slider : public Control {
public:
    Slider(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::Slider; }
    int min() const;
    int max() const;
    void setRange(int min, int max);
    int value() const;
    // Held inside the range; raises Change when the value changes.
    void setValue(int v);
    bool takesFocus() const override { return true; }
    UserResult userSetValue(int v) override;

    std::function<void()> onChange;

private:
    int min_ = 0;
    int max_ = 10;
    int value_ = 0;
};

}  // namespace vb::ui
