#pragma once
// The base of each tab's control set: the controls of one tab, declared as members under
// their names on the window that holds them, created in declaration order.
#include <string>

#include "platform/ui/BoundField.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/FileControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"

namespace vb::toolbox {

// Light yellow, the face of the Toolbox's small action buttons.
inline constexpr ui::Color LightYellow = ui::rgb(255, 255, 192);

class ControlSet {
protected:
    explicit ControlSet(ui::Form& form) : form_(form) {}

    template <class T>
    T& in(ui::Control& holder, std::string name, ui::Rect place) {
        return form_.addIn<T>(holder, std::move(name), place);
    }
    template <class T>
    T& on(std::string name, ui::Rect place) {
        return form_.add<T>(std::move(name), place);
    }
    // A bound box: its data control (on the same window) and field.
    template <class T>
    static void bind(T& control, const char* dataControl, const char* field) {
        control.setDataSource(dataControl);
        control.setDataField(field);
    }

    ui::Form& form_;
};

// Design-time values given to bound controls are no edits of the row they will show.
inline void forgetDesignEdits(ui::Form& form) {
    for (const auto& c : form.controls())
        if (auto* bound = dynamic_cast<ui::BoundField*>(c.get())) bound->clearEdited();
}

// The caption or text and tool tip of a control, in one line of the design settings.
template <class T>
T& captioned(T& control, const std::string& caption, const std::string& toolTip = {}) {
    control.setCaption(caption);
    if (!toolTip.empty()) control.setToolTip(toolTip);
    return control;
}

}  // namespace vb::toolbox
