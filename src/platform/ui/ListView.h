#pragma once
// A report-style list: columns, items with sub-items and their own text colour, sorting by one
// column as text. Items count from 0; -1 selects none.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace vb::ui {

struct ListColumn {
    std::string text;
    int width = 1440;
    Alignment alignment = Alignment::Left;
};

struct ListItem {
    std::string text;
    std::vector<std::string> subItems;  // the second column on
    Color foreColor = colors::WindowText;
    bool bold = false;
    std::string tag;
};

enum class SortOrder { Ascending = 0, Descending = 1 };

class ListView : public Control {
public:
    ListView(Form& form, std::string name, Rect bounds = {});
    Kind kind() const override { return Kind::ListView; }

    void addColumn(const std::string& text, int width = 1440, Alignment a = Alignment::Left);
    void clearColumns();
    const std::vector<ListColumn>& columns() const;

    // Returns the new item's index (its sorted place while sorted).
    int addItem(const std::string& text, std::vector<std::string> subItems = {});
    void removeItem(int index);
    void clearItems();
    int itemCount() const;
    // Throws std::out_of_range for an index outside the list.
    const ListItem& item(int index) const;
    // Column 0 is the item's own text.
    std::string cellText(int index, int column) const;
    void setCellText(int index, int column, const std::string& text);
    void setItemForeColor(int index, Color c);
    void setItemBold(int index, bool bold);
    void setItemTag(int index, const std::string& tag);
    const std::vector<ListItem>& items() const;

    int selectedIndex() const;
    void setSelectedIndex(int index);

    bool sorted() const;
    void setSorted(bool s);
    // The column sorted on: 0 for the item text, n for sub-item n.
    int sortKey() const;
    void setSortKey(int column);
    SortOrder sortOrder() const;
    void setSortOrder(SortOrder o);

    bool takesFocus() const override { return true; }
    std::string displayText() const override;

    // Selects the first item whose text is itemText (else the first row with a column of that
    // text) and raises ItemClick.
    UserResult userChoose(const std::string& itemText) override;
    // The item at `index`, as a click on that very row: two items may read the same.
    UserResult userChooseIndex(int index);
    UserResult userClickColumn(int column);

    std::function<void(int index)> onItemClick;
    std::function<void(int column)> onColumnClick;

    // Expires when the list view goes (with its form): for work posted to run later.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    void sortNow();
    void checkIndex(int index) const;

    std::vector<ListColumn> columns_;
    std::vector<ListItem> items_;
    int selected_ = -1;
    bool sorted_ = false;
    int sortKey_ = 0;
    SortOrder sortOrder_ = SortOrder::Ascending;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>();
};

}  // namespace vb::ui
