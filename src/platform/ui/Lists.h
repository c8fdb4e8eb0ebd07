#pragma once
// List boxes and combo boxes: items, the selected index (-1 for none) and sorting.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace vb::ui {

class ListControl : public Control {
public:
    using Control::Control;
    // At `index`, or at the end (at its sorted place for a sorted list) when index is -1.
    void addItem(const std::string& item, int index = -1);
    void removeItem(int index);
    void clear();
    int listCount() const;
    // The item's text; "" for an index outside the list.
    std::string list(int index) const;
    const std::vector<std::string>& items() const;
    int listIndex() const;
    // -1 selects nothing; raises Click when the index changes. Throws std::out_of_range for an
    // index outside the list.
    void setListIndex(int index);
    bool sorted() const;
    void setSorted(bool s);
    bool takesFocus() const override { return true; }

    // Picks the item whose text is itemText, any access-key "&" left out; raises Click.
    UserResult userChoose(const std::string& itemText) override;
    // Picks the item at `index`, as a click on that very row does: two items may read the same.
    UserResult userChooseIndex(int index);

protected:
    // Replaces every item (a re-listing); the selection is cleared.
    void replaceItems(std::vector<std::string> items);
    virtual void selectionChanged() {}
    // No item selected any more, without a Click: the user typed over the selection.
    void dropSelection();
    // Moves on at every change to the items.
    unsigned long itemsRevision() const { return itemsRevision_; }

private:
    std::vector<std::string> items_;
    unsigned long itemsRevision_ = 0;
    int listIndex_ = -1;
    bool sorted_ = false;
};

class ListBox : public ListControl {
public:
    ListBox(Form& form, std::string name, Rect bounds = {}) : ListControl(form, std::move(name), bounds) {}
    Kind kind() const override { return Kind::ListBox; }
    std::string displayText() const override { return list(listIndex()); }
};

enum class ComboStyle { DropDown = 0, Simple = 1, DropDownList = 2 };

class ComboBox : public ListControl {
public:
    ComboBox(Form& form, std::string name, Rect bounds = {}) : ListControl(form, std::move(name), bounds) {}
    Kind kind() const override { return Kind::ComboBox; }
    ComboStyle style() const;
    void setStyle(ComboStyle s);
    std::string text() const;
    // Raises Change when the text changes.
    void setText(const std::string& t);
    std::string displayText() const override { return text(); }
    UserResult userSetText(const std::string& t) override;

    std::function<void()> onChange;

protected:
    void selectionChanged() override;

private:
    ComboStyle style_ = ComboStyle::DropDown;
    std::string text_;
};

}  // namespace vb::ui
