#pragma once
// A menu entry: a caption ("-" for a separator), checked mark, and the entries under it. An
// entry under a hidden or disabled one is hidden or disabled with it.
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace vb::ui {

class Menu : public Control {
public:
    Menu(Form& form, std::string name, std::string caption, Menu* parent = nullptr);
    Kind kind() const override { return Kind::Menu; }
    bool holdsControls() const override { return true; }
    std::string caption() const;
    void setCaption(const std::string& c);
    bool checked() const;
    void setChecked(bool c);
    bool separator() const { return caption() == "-"; }
    Menu* parentMenu() const;
    const std::vector<Menu*>& children() const { return children_; }
    std::string displayText() const override { return caption(); }
    // The program running the entry's handler itself.
    void click() { raise(onClick); }

private:
    std::string caption_;
    bool checked_ = false;
    std::vector<Menu*> children_;
};

}  // namespace vb::ui
