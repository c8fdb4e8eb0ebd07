/*
 * Keeps the rows, columns, selection and sort settings of a report list in step while the program
 * and the user change them. Methods such as addItem() touch the form before using the data,
 * because the touch may load the form and its Load may fill the list. The selection is a plain
 * index, so inserting, removing and sorting each have to move it along with its row. User actions
 * check availability first, then use the same setters as the program and hand the click to the
 * Application to run.
 */
#include "platform/ui/ListView.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "platform/text/BasicText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace vb::ui {

namespace {
// Column n is stored at subItems[n - 1]. A column the row doesn't have reads as "": column 3 of a
// row with one sub-item, and also a negative column, which turns into a huge unsigned index.
std::string cellOf(const ListItem& it, int column) {
    if (column == 0) return it.text;
    auto i = static_cast<std::size_t>(column - 1);
    return i < it.subItems.size() ? it.subItems[i] : std::string();
}
}  // namespace

ListView::ListView(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {
    initBackColor(colors::WindowBackground);
}

void ListView::addColumn(const std::string& text, int width, Alignment a) {
    touch();
    columns_.push_back({text, width, a});
    changed(Prop::Columns);
}
void ListView::clearColumns() {
    touch();
    columns_.clear();
    changed(Prop::Columns);
}
const std::vector<ListColumn>& ListView::columns() const {
    touch();
    return columns_;
}

// Accepts 0 to size - 1. The "none" value -1 fails here, so setSelectedIndex() lets it past before
// calling.
void ListView::checkIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        throw std::out_of_range("no item " + std::to_string(index) + " in " + name());
}

int ListView::addItem(const std::string& text, std::vector<std::string> subItems) {
    touch();
    ListItem it;
    it.text = text;
    it.subItems = std::move(subItems);
    auto index = static_cast<int>(items_.size());
    if (sorted_) {
        // After its equals, as a stable sort would place it.
        std::string key = text::AlphabeticalKey(cellOf(it, sortKey_));
        bool down = sortOrder_ == SortOrder::Descending;
        // Finds the first row that sorts strictly after the new one. With keys a, c, c, d
        // ascending, a new c gets index 3; when no row sorts after it, it goes to the end.
        auto place = std::find_if(items_.begin(), items_.end(), [&](const ListItem& other) {
            std::string k = text::AlphabeticalKey(cellOf(other, sortKey_));
            return down ? k < key : key < k;
        });
        index = static_cast<int>(place - items_.begin());
    }
    items_.insert(items_.begin() + index, std::move(it));
    // A row inserted at or above the selected one pushes it down: selected 2, insert at 2,
    // selected 3. With nothing selected, -1 is below any index and stays.
    if (selected_ >= index) ++selected_;
    changed(Prop::Items);
    return index;
}

void ListView::removeItem(int index) {
    touch();
    checkIndex(index);
    items_.erase(items_.begin() + index);
    // Removing the selected row leaves none selected instead of passing the selection to its
    // neighbour. Removing row 1 while 3 is selected gives 2.
    if (selected_ == index) selected_ = -1;
    else if (selected_ > index) --selected_;
    changed(Prop::Items);
}

void ListView::clearItems() {
    touch();
    items_.clear();
    selected_ = -1;
    changed(Prop::Items);
}

int ListView::itemCount() const { return static_cast<int>(get(items_).size()); }

// The reference points into the row vector, so adding, removing or sorting rows can invalidate it;
// copy what must last longer.
const ListItem& ListView::item(int index) const {
    touch();
    checkIndex(index);
    return items_[static_cast<std::size_t>(index)];
}

std::string ListView::cellText(int index, int column) const { return cellOf(item(index), column); }

// The row keeps its index even in a sorted list, as nothing is sorted again here.
void ListView::setCellText(int index, int column, const std::string& text) {
    touch();
    checkIndex(index);
    if (column < 0) throw std::out_of_range("no column " + std::to_string(column) + " in " + name());
    ListItem& it = items_[static_cast<std::size_t>(index)];
    if (column == 0) {
        it.text = text;
    } else {
        // Fills the gap with empty cells: setting column 3 on a row without sub-items makes three,
        // the first two "".
        if (it.subItems.size() < static_cast<std::size_t>(column)) it.subItems.resize(static_cast<std::size_t>(column));
        it.subItems[static_cast<std::size_t>(column - 1)] = text;
    }
    changed(Prop::Items);
}

void ListView::setItemForeColor(int index, Color c) {
    touch();
    checkIndex(index);
    items_[static_cast<std::size_t>(index)].foreColor = c;
    changed(Prop::Items);
}

void ListView::setItemBold(int index, bool bold) {
    touch();
    checkIndex(index);
    items_[static_cast<std::size_t>(index)].bold = bold;
    changed(Prop::Items);
}

// Unlike the colour and bold setters, this announces no change.
void ListView::setItemTag(int index, const std::string& tag) {
    touch();
    checkIndex(index);
    items_[static_cast<std::size_t>(index)].tag = tag;
}

const std::vector<ListItem>& ListView::items() const {
    touch();
    return items_;
}

int ListView::selectedIndex() const { return get(selected_); }

// Selecting from code raises no onItemClick; that belongs to userChooseIndex().
void ListView::setSelectedIndex(int index) {
    touch();
    if (index != -1) checkIndex(index);
    assign(selected_, index, Prop::ListIndex);
}

bool ListView::sorted() const { return get(sorted_); }
void ListView::setSorted(bool s) {
    // Sorts only when the setting goes from off to on. Turning it off leaves the rows in their
    // present order.
    if (assign(sorted_, s, Prop::Sorting) && s) sortNow();
}
int ListView::sortKey() const { return get(sortKey_); }
void ListView::setSortKey(int column) {
    // A negative column counts as 0. While the list is unsorted the key is just stored, and is
    // used once sorting is turned on.
    if (assign(sortKey_, std::max(column, 0), Prop::Sorting) && sorted_) sortNow();
}
SortOrder ListView::sortOrder() const { return get(sortOrder_); }
void ListView::setSortOrder(SortOrder o) {
    if (assign(sortOrder_, o, Prop::Sorting) && sorted_) sortNow();
}

// As text, ignoring case; the selection stays on its item.
void ListView::sortNow() {
    // Row numbers are sorted instead of the rows, so each key is built once and the old place of
    // each row stays known. Keys b, c, a give the order 2, 0, 1; a selection on old row 0 is then
    // found at new row 1.
    std::vector<std::size_t> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::string> keys;
    keys.reserve(items_.size());
    for (const auto& it : items_) keys.push_back(text::AlphabeticalKey(cellOf(it, sortKey_)));
    bool down = sortOrder_ == SortOrder::Descending;
    // Descending swaps the operands instead of reversing the result, so rows with equal keys keep
    // their relative order both ways.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return down ? keys[b] < keys[a] : keys[a] < keys[b]; });
    std::vector<ListItem> sortedItems;
    sortedItems.reserve(items_.size());
    int selected = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (static_cast<int>(order[i]) == selected_) selected = static_cast<int>(i);
        // Moving out is possible because each row number occurs exactly once in the order.
        sortedItems.push_back(std::move(items_[order[i]]));
    }
    items_ = std::move(sortedItems);
    selected_ = selected;
    changed(Prop::Items);
}

// Indexes the rows unchecked, relying on the selection being -1 or a valid row; whoever adds a
// method that changes the rows must keep that true.
std::string ListView::displayText() const {
    int i = selectedIndex();
    return i >= 0 ? items_[static_cast<std::size_t>(i)].text : std::string();
}

// Compares exactly, case included, although sorting ignores case. The first pass covers the whole
// list, so a later row's own text wins over an earlier row's sub-item.
UserResult ListView::userChoose(const std::string& itemText) {
    if (auto r = userAvailable(); !r) return r;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].text == itemText) return userChooseIndex(static_cast<int>(i));
    // A row of a report list is also known by the text of any of its columns.
    for (std::size_t i = 0; i < items_.size(); ++i)
        for (const auto& cell : items_[i].subItems)
            if (cell == itemText) return userChooseIndex(static_cast<int>(i));
    return UserResult::refused(name() + " has no item \"" + itemText + "\"");
}

UserResult ListView::userChooseIndex(int index) {
    if (auto r = userAvailable(); !r) return r;
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return UserResult::refused(name() + " has no item " + std::to_string(index));
    form().moveFocus(this);
    setSelectedIndex(index);
    // Doesn't depend on whether the selection changed, so a click on the row already selected is
    // reported too.
    if (onItemClick) {
        // The copy keeps the running function alive if the handler assigns a new onItemClick. The
        // lambda refers to locals, so it must not be kept beyond this call.
        auto handler = onItemClick;
        app().runHandler([&] { handler(index); });
    }
    return UserResult::accepted();
}

// Only reports the click: sorting by the column is left to the handler, and neither focus nor
// selection moves.
UserResult ListView::userClickColumn(int column) {
    if (auto r = userAvailable(); !r) return r;
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return UserResult::refused(name() + " has no column " + std::to_string(column));
    if (onColumnClick) {
        auto handler = onColumnClick;
        app().runHandler([&] { handler(column); });
    }
    return UserResult::accepted();
}

}  // namespace vb::ui
