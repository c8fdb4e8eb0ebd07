#pragma once
// What a renderer (or a transcript) needs to mirror the control model: every property change of
// a control, every change of a form's state, and the program-wide settings.
namespace vb::ui {

class Control;
class Form;

enum class Prop {
    Text,
    Visible,
    Enabled,
    Locked,
    MaxLength,
    PasswordChar,
    ForeColor,
    BackColor,
    Font,
    ToolTip,
    Geometry,
    ZOrder,
    Value,
    Range,
    Items,
    ListIndex,
    Path,
    Pattern,
    Picture,
    Interval,
    Container,
    TabIndex,
    Checked,
    Columns,
    Sorting,
    FillColor,
    BorderColor,
    Style,
};

enum class FormChange {
    Loaded,
    Unloaded,
    Shown,
    Hidden,
    Caption,
    WindowState,
    TopMost,
    Geometry,
    BackColor,
    Focus,
    Frame,
};

enum class AppChange { MousePointer, Ended };

class Observer {
public:
    virtual ~Observer() = default;
    virtual void controlChanged(Control&, Prop) {}
    virtual void formChanged(Form&, FormChange) {}
    virtual void applicationChanged(AppChange) {}
};

}  // namespace vb::ui
