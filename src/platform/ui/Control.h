#pragma once
// The base of every control: a name on its form, a place in twips, visibility, enabling,
// colours, font, tool tip, focus, z-order and the container it sits in.
//
// Every property access from code "touches" the control, which loads its form first (running
// the form's Load once), as the program expects of a form that is not loaded yet. The user
// entry points (user...) refuse input for a control that is disabled or hidden, counting its
// containers, or whose form is not shown.
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Observer.h"
#include "platform/ui/Types.h"

namespace vb::ui {

class Application;
class Form;

enum class Kind {
    Label,
    TextBox,
    CommandButton,
    CheckBox,
    OptionButton,
    Frame,
    Shape,
    Line,
    PictureBox,
    Image,
    ListBox,
    ComboBox,
    FileListBox,
    DriveListBox,
    DirListBox,
    ProgressBar,
    Slider,
    ListView,
    TabStrip,
    Menu,
    Timer,
    Data,
};

std::string_view kindName(Kind k);

using MouseHandler = std::function<void(int button, int shift, int x, int y)>;

class Control {
public:
    Control(Form& form, std::string name, Rect bounds = {});
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual Kind kind() const = 0;
    const std::string& name() const { return name_; }
    Form& form() const { return form_; }
    Application& app() const;

    Rect bounds() const;
    int left() const { return bounds().left; }
    int top() const { return bounds().top; }
    int width() const { return bounds().width; }
    int height() const { return bounds().height; }
    void move(Rect r);
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);

    bool visible() const;
    void setVisible(bool v);
    bool enabled() const;
    void setEnabled(bool v);
    // Visible / enabled counting every container it sits in.
    bool effectiveVisible() const;
    bool effectiveEnabled() const;

    Color foreColor() const;
    void setForeColor(Color c);
    Color backColor() const;
    void setBackColor(Color c);
    Font font() const;
    void setFont(const Font& f);
    void setFontName(const std::string& name);
    void setFontSize(double size);
    void setFontBold(bool bold);
    std::string toolTip() const;
    void setToolTip(const std::string& t);
    int tabIndex() const;
    void setTabIndex(int i);

    // Larger draws over smaller.
    int zPosition() const { return z_; }
    void zOrder(ZOrder where = ZOrder::BringToFront);

    Control* container() const { return container_; }
    // Only frames, picture boxes and (for menus) parent menus hold other controls.
    void setContainer(Control* c);
    virtual bool holdsControls() const { return false; }

    // Run by the form as it loads, before its Load handler (timers start, lists read).
    virtual void formLoading() {}

    // Moves the focus here; false when this control cannot take it now (hidden, disabled, its
    // form not shown, or a kind that never takes the focus).
    bool setFocus();
    bool hasFocus() const;
    virtual bool takesFocus() const { return false; }

    // The caption or text the control shows (scenario expectations read this).
    virtual std::string displayText() const { return {}; }

    // Why user input is refused now, or accepted().
    UserResult userAvailable() const;
    virtual UserResult userClick();
    virtual UserResult userDblClick();
    virtual UserResult userType(const std::string& text);
    virtual UserResult userSetText(const std::string& text);
    virtual UserResult userSetValue(int value);
    virtual UserResult userChoose(const std::string& itemText);
    UserResult userMouseDown(int button, int shift, int x, int y);
    UserResult userMouseUp(int button, int shift, int x, int y);
    UserResult userMouseMove(int button, int shift, int x, int y);

    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    MouseHandler onMouseDown;
    MouseHandler onMouseUp;
    MouseHandler onMouseMove;

protected:
    // Loads the form first when it is not loaded yet.
    void touch() const;
    void changed(Prop p);
    // The plain property pattern: touch, then read / store and tell the observers.
    template <class T>
    T get(const T& field) const {
        touch();
        return field;
    }
    template <class T>
    bool assign(T& field, const T& v, Prop p) {
        touch();
        if (field == v) return false;
        field = v;
        changed(p);
        return true;
    }
    // A copy runs, so a handler may replace itself; at an event's edge a failure that leaves it
    // is said and the program goes on (Application::runHandler).
    void raise(const std::function<void()>& handler) const;
    // Design-time settings made by a constructor: no touch, no observers.
    void initVisible(bool v) { visible_ = v; }
    void initEnabled(bool v) { enabled_ = v; }
    void initBackColor(Color c) { backColor_ = c; }
    // The flag as set, without loading the form.
    bool rawEnabled() const { return enabled_; }
    // Called after the Enabled property changed.
    virtual void enabledChanged() {}
    UserResult refuseKind(std::string_view what) const;
    // What a user click does once accepted; the base raises Click.
    virtual void clickedByUser();

private:
    Form& form_;
    std::string name_;
    Rect bounds_;
    bool visible_ = true;
    bool enabled_ = true;
    Color foreColor_ = colors::WindowText;
    Color backColor_ = colors::ButtonFace;
    Font font_;
    std::string toolTip_;
    int tabIndex_ = 0;
    int z_ = 0;
    Control* container_ = nullptr;
};

// Leaves out the access-key marks of a caption: "&Settings" reads "Settings", "&&" reads "&".
std::string withoutAccessKeys(std::string_view caption);

}  // namespace vb::ui
