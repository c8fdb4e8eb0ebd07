#pragma once
// The Qt window of one form: built from the form's control list, kept in step with every change
// the model reports, and handing the user's input to the model's user entry points.
#include <QAction>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/qt/ControlWidgets.h"
#include "platform/ui/qt/QtWidgets.h"

namespace vb::ui::qt {

class FormView : public QObject {
public:
    // Builds the window, hidden; `pictures` must outlive the view.
    FormView(Form& form, const PictureResolver& pictures);
    // The window goes with the next turn of the event loop: its own input may still be on the stack.
    ~FormView() override;

    Form& form() const { return form_; }
    FormWindow& window() const { return *window_; }
    QWidget* widgetFor(const Control& c) const;
    QAction* actionFor(const Menu& m) const;

    void controlChanged(Control& c, Prop p);
    void formChanged(FormChange what);

private:
    void build();
    QWidget* parentFor(const Control& c) const;
    void rebuild(Control& c);
    void mirrorHeldColours();
    void reparent(Control& c);
    void restack(QWidget* parent);
    void applyTabOrder();
    void buildMenus();
    void addMenuEntry(Menu& m, QMenu* into);
    void mirrorMenu(Menu& m, Prop p);
    void updateMenuBar();
    void mirrorWindow(FormChange what);
    void showWindow();

    // Input (FormInput.cpp).
    void wireInput(Control& c, QWidget& w);
    void wireWindow();
    // Runs the model's entry point, then writes the model's resulting state back into the
    // widget; the view may be gone by then (the handler unloaded the form).
    static void forward(const QPointer<FormView>& self, Control& c, const std::function<void()>& act);
    // The same, once the widget's own signal has returned: a handler may re-list the widget.
    static void forwardLater(const QPointer<FormView>& self, QWidget* context, Control& c, std::function<void()> act);

    Form& form_;
    const PictureResolver& pictures_;
    FormWindow* window_;
    std::unordered_map<const Control*, QWidget*> widgets_;
    std::unordered_map<const Menu*, QAction*> actions_;
    // Controls whose colours changed while the window could not be seen.
    std::vector<Control*> heldColours_;
    // Set while the model handles a mouse press or release, before the widget under the mouse
    // has seen it: a focus the handler moves is given to Qt once that widget is done.
    bool inMouseHandler_ = false;
};

}  // namespace vb::ui::qt
