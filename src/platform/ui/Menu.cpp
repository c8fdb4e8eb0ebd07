/*
 * Builds the menu tree: a submenu records its parent as its container, and the parent lists it as
 * a child, in creation order.
 */
#include "platform/ui/Menu.h"

namespace vb::ui {

Menu::Menu(Form& form, std::string name, std::string caption, Menu* parent)
    : Control(form, std::move(name)), caption_(std::move(caption)) {
    if (parent) {
        setContainer(parent);
        parent->children_.push_back(this);
    }
}

std::string Menu::caption() const { return get(caption_); }
void Menu::setCaption(const std::string& c) { assign(caption_, c, Prop::Text); }
bool Menu::checked() const { return get(checked_); }
void Menu::setChecked(bool c) { assign(checked_, c, Prop::Checked); }
// The unchecked cast relies on a menu's container being a Menu.
Menu* Menu::parentMenu() const { return static_cast<Menu*>(container()); }

}  // namespace vb::ui
