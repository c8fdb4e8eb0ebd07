#pragma once
// Renders the Application's forms as Qt windows. A form's window is made when the form is first
// shown and dropped when it unloads; in between every change the model reports is mirrored
// into it. The renderer must go before the Application it watches.
#include <QAction>
#include <QWidget>

#include <memory>
#include <unordered_map>

#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Observer.h"
#include "platform/ui/qt/ControlWidgets.h"

namespace vb::ui::qt {

class FormView;

class QtRenderer final : public Observer {
public:
    explicit QtRenderer(Application& app);
    ~QtRenderer() override;
    QtRenderer(const QtRenderer&) = delete;
    QtRenderer& operator=(const QtRenderer&) = delete;

    // Maps the logical path of a picture file to a host file; pictures stay empty without it.
    PictureResolver pictureResolver;

    // nullptr while the form has no window (never shown, or unloaded).
    QWidget* window(const Form& f) const;
    QWidget* widget(const Control& c) const;
    QAction* menuAction(const Menu& m) const;

    void controlChanged(Control& c, Prop p) override;
    void formChanged(Form& f, FormChange what) override;
    void applicationChanged(AppChange what) override;

private:
    FormView* view(const Form& f) const;

    Application& app_;
    std::unordered_map<const Form*, std::unique_ptr<FormView>> views_;
    bool waitCursor_ = false;
};

}  // namespace vb::ui::qt
