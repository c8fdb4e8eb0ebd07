/*
 * Keeps the captions in a vector and the selection as a number one above the vector index, with 0
 * for none. Program changes and user picks both end in setSelectedIndex, except a pick of the tab
 * already selected. Caption and selection changes are announced through Prop::Items and
 * Prop::ListIndex.
 */
#include "platform/ui/TabStrip.h"

#include <stdexcept>

#include "platform/ui/Form.h"

namespace vb::ui {

TabStrip::TabStrip(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}

int TabStrip::addTab(const std::string& caption) {
    touch();
    captions_.push_back(caption);
    changed(Prop::Items);
    // With nothing selected the new selection is 1, the first tab, and no Click is raised.
    if (selected_ == 0) assign(selected_, 1, Prop::ListIndex);
    return static_cast<int>(captions_.size());
}

int TabStrip::tabCount() const { return static_cast<int>(get(captions_).size()); }

std::string TabStrip::tabCaption(int tab) const {
    touch();
    if (tab < 1 || tab > static_cast<int>(captions_.size())) return {};
    return captions_[static_cast<std::size_t>(tab - 1)];
}

void TabStrip::setTabCaption(int tab, const std::string& caption) {
    touch();
    if (tab < 1 || tab > static_cast<int>(captions_.size()))
        throw std::out_of_range("no tab " + std::to_string(tab) + " on " + name());
    captions_[static_cast<std::size_t>(tab - 1)] = caption;
    changed(Prop::Items);
}

int TabStrip::selectedIndex() const { return get(selected_); }

void TabStrip::setSelectedIndex(int tab) {
    touch();
    if (tab < 0 || tab > static_cast<int>(captions_.size()))
        throw std::out_of_range("no tab " + std::to_string(tab) + " on " + name());
    if (assign(selected_, tab, Prop::ListIndex)) raise(onClick);
}

UserResult TabStrip::userChoose(const std::string& caption) {
    if (auto r = userAvailable(); !r) return r;
    // Access keys are stripped on both sides, so "&File" and "File" match. Among equal captions
    // the first tab wins.
    std::string wanted = withoutAccessKeys(caption);
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        if (withoutAccessKeys(captions_[i]) != wanted) continue;
        form().moveFocus(this);
        int tab = static_cast<int>(i) + 1;
        // setSelectedIndex raises Click only on a change, so picking the current tab raises it
        // here.
        if (tab == selected_) raise(onClick);
        else setSelectedIndex(tab);
        return UserResult::accepted();
    }
    return UserResult::refused(name() + " has no tab \"" + caption + "\"");
}

}  // namespace vb::ui
