#pragma once
// A window: named controls created as members of the derived class, its load / show / hide /
// unload life, window state, caption and the form-level events.
//
// A form registered with the Application loads lazily: the first touch of one of its controls
// or properties loads it, hidden, running Load once (touches made by Load itself do not load it
// again). Controls added in the constructor are design-time settings and load nothing, and so
// are those that other code adds and sets while the program is put together
// (Application::DesignTime).
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Types.h"

namespace vb::ui {

class Application;

class Form {
public:
    Form(Application& app, std::string name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Application& app() const { return app_; }
    const std::string& name() const { return name_; }

    template <class T, class... Args>
    T& add(std::string controlName, Args&&... args) {
        auto made = std::make_unique<T>(*this, std::move(controlName), std::forward<Args>(args)...);
        T& ref = *made;
        adopt(std::move(made));
        return ref;
    }
    // The common case, spelled with a braced place: add<Label>("lblX", {120, 120, 2000, 300}).
    template <class T>
    T& add(std::string controlName, Rect bounds) {
        return add<T, Rect>(std::move(controlName), std::move(bounds));
    }
    template <class T, class... Args>
    T& addIn(Control& holder, std::string controlName, Args&&... args) {
        T& ref = add<T>(std::move(controlName), std::forward<Args>(args)...);
        ref.setContainer(&holder);
        return ref;
    }
    template <class T>
    T& addIn(Control& holder, std::string controlName, Rect bounds) {
        return addIn<T, Rect>(holder, std::move(controlName), std::move(bounds));
    }

    // Lookup by name, ignoring case; nullptr / std::out_of_range when there is no such control,
    // std::invalid_argument when it is of another kind.
    Control* control(std::string_view controlName) const;
    template <class T>
    T& get(std::string_view controlName) const {
        Control* c = control(controlName);
        if (!c) throw std::out_of_range("no control " + std::string(controlName) + " on " + name_);
        auto* typed = dynamic_cast<T*>(c);
        if (!typed) throw std::invalid_argument(std::string(controlName) + " is a " + std::string(kindName(c->kind())));
        return *typed;
    }
    // A part of the window that other code made and the window keeps for its life: a struct of
    // the controls a subsystem added to it, found again by its type. Attaching a part of a type
    // the window holds already replaces it.
    template <class T>
    T& attach(T part) {
        auto held = std::make_shared<T>(std::move(part));
        T& ref = *held;
        parts_[std::type_index(typeid(T))] = std::move(held);
        return ref;
    }
    // The part of type T; nullptr when none was attached.
    template <class T>
    T* part() const {
        auto it = parts_.find(std::type_index(typeid(T)));
        return it == parts_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // In creation order (the form's order).
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    // The controls that take the focus, by tab index (creation order breaks ties).
    std::vector<Control*> tabOrder() const;

    // Life cycle.
    bool loaded() const { return loaded_; }
    void load();
    void show();
    void hide();
    // Runs QueryUnload and Unload; false when one of them cancelled.
    bool unload(UnloadReason reason = UnloadReason::Code);
    bool visible() const;  // touches (loads) as the program expects
    void setVisible(bool v);
    // Shown on the screen, read without loading (for renderers and the scenario runner).
    bool isShown() const { return visible_; }

    // The user's close box: QueryUnload with the user-close reason, then Unload and hide.
    UserResult userClose();
    UserResult userSetWindowState(WindowState s);
    // The user brought the window to the front (clicked it, switched to it): Activate, unless
    // it is the active window already.
    UserResult userActivate();
    UserResult userMouseMove(int button, int shift, int x, int y);

    std::string caption() const;
    void setCaption(const std::string& c);
    WindowState windowState() const;
    void setWindowState(WindowState s);
    bool topMost() const;
    void setTopMost(bool on);
    // The frame the window system draws around it (a design setting).
    WindowFrame frame() const { return frame_; }
    void setFrame(const WindowFrame& f);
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
    Color backColor() const;
    void setBackColor(Color c);
    // Places the window in the middle of the screen.
    void centre();

    Control* activeControl() const { return activeControl_; }

    std::function<void()> onLoad;
    std::function<void()> onActivate;
    std::function<void()> onResize;
    // Set cancel non-zero to keep the form loaded.
    std::function<void(int& cancel, UnloadReason reason)> onQueryUnload;
    std::function<void(int& cancel)> onUnload;
    MouseHandler onMouseMove;

    // For the controls and the Application.
    void ensureLoaded();
    void armLazyLoad() { armed_ = true; }
    void moveFocus(Control* to);
    void forgetControl(Control* c);
    int nextZ(bool front);

private:
    void touch() const { const_cast<Form*>(this)->ensureLoaded(); }
    void adopt(std::unique_ptr<Control> c);
    void notify(FormChange what);
    void runLoad();
    void resized();

    Application& app_;
    std::string name_;
    std::vector<std::unique_ptr<Control>> controls_;
    // The controls by name without regard to case: the polling ticks reach theirs by name.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct NameEquals {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::unordered_map<std::string, Control*, NameHash, NameEquals> byName_;
    // After the controls, so that a part (which refers to them) goes first.
    std::unordered_map<std::type_index, std::shared_ptr<void>> parts_;
    bool armed_ = false;
    bool loaded_ = false;
    bool visible_ = false;
    bool shownSinceLoad_ = false;
    std::string caption_;
    WindowState state_ = WindowState::Normal;
    bool topMost_ = false;
    WindowFrame frame_;
    Rect bounds_{0, 0, 4800, 3600};
    Color backColor_ = colors::ButtonFace;
    Control* activeControl_ = nullptr;
    int zFront_ = 0;
    int zBack_ = 0;
};

}  // namespace vb::ui
