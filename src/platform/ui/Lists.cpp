/*
 * Holds the items and the selected index behind list boxes and combo boxes, moving the index when
 * items shift around it. Changes to the items advance the revision and are announced. A new
 * selection runs through setListIndex(), which calls selectionChanged() before Click, so a combo
 * box has already taken over the item's text when the click handler reads it.
 */
#include "platform/ui/Lists.h"

#include <algorithm>
#include <stdexcept>

#include "platform/text/BasicText.h"
#include "platform/ui/Form.h"

namespace vb::ui {

namespace {
// Sorting and sorted insertion must share this comparison, or the binary search in addItem() would
// look in the wrong order.
bool lessNoCase(const std::string& a, const std::string& b) {
    return text::AlphabeticalKey(a) < text::AlphabeticalKey(b);
}
}  // namespace

void ListControl::addItem(const std::string& item, int index) {
    touch();
    auto size = static_cast<int>(items_.size());
    if (index < -1 || index > size) throw std::out_of_range("no place " + std::to_string(index) + " in " + name());
    if (index == -1) {
        // Lands after its equals: adding "B" to "a", "b", "c" gives index 2.
        index =
            sorted_
                ? static_cast<int>(std::upper_bound(items_.begin(), items_.end(), item, lessNoCase) - items_.begin())
                : size;
    }
    items_.insert(items_.begin() + index, item);
    ++itemsRevision_;
    // Keeps the same item selected: with 2 selected, an insert at 2 makes it 3, while an insert at
    // 3 leaves it.
    if (listIndex_ >= index) ++listIndex_;
    changed(Prop::Items);
}

void ListControl::removeItem(int index) {
    touch();
    if (index < 0 || index >= static_cast<int>(items_.size()))
        throw std::out_of_range("no item " + std::to_string(index) + " in " + name());
    items_.erase(items_.begin() + index);
    ++itemsRevision_;
    if (listIndex_ == index) listIndex_ = -1;
    else if (listIndex_ > index) --listIndex_;
    changed(Prop::Items);
}

void ListControl::clear() { replaceItems({}); }

void ListControl::replaceItems(std::vector<std::string> items) {
    touch();
    // The new items must be sorted before the comparison below, since the held ones are.
    if (sorted_) std::stable_sort(items.begin(), items.end(), lessNoCase);
    // A list filled again with what it holds already has nothing to show (a polled folder).
    if (items == items_ && listIndex_ == -1) return;
    // Same items but a selection to clear: the revision stays, yet the change is still announced.
    if (items != items_) ++itemsRevision_;
    items_ = std::move(items);
    listIndex_ = -1;
    changed(Prop::Items);
}

int ListControl::listCount() const {
    touch();
    return static_cast<int>(items_.size());
}

std::string ListControl::list(int index) const {
    touch();
    if (index < 0 || index >= static_cast<int>(items_.size())) return {};
    return items_[static_cast<std::size_t>(index)];
}

const std::vector<std::string>& ListControl::items() const {
    touch();
    return items_;
}

int ListControl::listIndex() const { return get(listIndex_); }

void ListControl::setListIndex(int index) {
    touch();
    if (index < -1 || index >= static_cast<int>(items_.size()))
        throw std::out_of_range("no item " + std::to_string(index) + " in " + name());
    if (!assign(listIndex_, index, Prop::ListIndex)) return;
    selectionChanged();
    raise(onClick);
}

void ListControl::dropSelection() { assign(listIndex_, -1, Prop::ListIndex); }

bool ListControl::sorted() const { return get(sorted_); }

void ListControl::setSorted(bool s) {
    if (!assign(sorted_, s, Prop::Sorting) || !s) return;
    // The text is noted before sorting moves it. The separate flag is needed because list(-1) also
    // gives "", like a selected empty item.
    std::string selected = list(listIndex_);
    bool had = listIndex_ >= 0;
    std::stable_sort(items_.begin(), items_.end(), lessNoCase);
    ++itemsRevision_;
    if (had) listIndex_ = static_cast<int>(std::find(items_.begin(), items_.end(), selected) - items_.begin());
    changed(Prop::Items);
}

UserResult ListControl::userChoose(const std::string& itemText) {
    if (auto r = userAvailable(); !r) return r;
    // Both sides lose their access keys, so "Open" finds "&Open".
    std::string wanted = withoutAccessKeys(itemText);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (withoutAccessKeys(items_[i]) == wanted) return userChooseIndex(static_cast<int>(i));
    return UserResult::refused(name() + " has no item \"" + itemText + "\"");
}

UserResult ListControl::userChooseIndex(int index) {
    if (auto r = userAvailable(); !r) return r;
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return UserResult::refused(name() + " has no item " + std::to_string(index));
    form().moveFocus(this);
    // setListIndex() is silent when the index stays the same, so the Click for choosing the
    // current row again is raised here.
    if (index == listIndex_) raise(onClick);
    else setListIndex(index);
    return UserResult::accepted();
}

ComboStyle ComboBox::style() const { return get(style_); }
void ComboBox::setStyle(ComboStyle s) { assign(style_, s, Prop::Style); }
std::string ComboBox::text() const { return get(text_); }

void ComboBox::setText(const std::string& t) {
    if (!assign(text_, t, Prop::Text)) return;
    raise(onChange);
}

// Assigns directly instead of calling setText(), so picking an item raises no Change. Index -1
// empties the text, as list(-1) is "".
void ComboBox::selectionChanged() { assign(text_, list(listIndex()), Prop::Text); }

UserResult ComboBox::userSetText(const std::string& t) {
    if (auto r = userAvailable(); !r) return r;
    // This style takes no free text: what is typed must name an item, or it is refused.
    if (style_ == ComboStyle::DropDownList) return userChoose(t);
    form().moveFocus(this);
    // Comes before setText() so that a Change handler already sees index -1. It bypasses
    // selectionChanged(), which would blank the text first.
    dropSelection();
    setText(t);
    return UserResult::accepted();
}

}  // namespace vb::ui
