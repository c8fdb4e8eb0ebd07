#pragma once
// A strip of tabs; tabs count from 1, 0 selects none.
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace vb::ui {

class TabStrip : public Control {
public:
    TabStrip(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::TabStrip; }
    // Returns the new tab's number.
    int addTab(const std::string& caption);
    int tabCount() const;
    // "" for a number outside the strip.
    std::string tabCaption(int tab) const;
    void setTabCaption(int tab, const std::string& caption);
    int selectedIndex() const;
    // Raises Click when the selection changes; std::out_of_range outside the strip.
    void setSelectedIndex(int tab);
    bool takesFocus() const override { return true; }
    std::string displayText() const override { return tabCaption(selectedIndex()); }
    // Picks the tab by caption, access-key "&" left out; raises Click.
    UserResult userChoose(const std::string& caption) override;

private:
    std::vector<std::string> captions_;
    int selected_ = 0;
};

}  // namespace vb::ui
