/*
 * Serves rows from a vector through the ui::DataSource interface. The moves and refresh go through
 * moveTo, which flushes edited bindings into the row being left, changes the position and fills
 * the bindings from the new row; findFirst does the same around its search. The position starts at
 * -1, so field() gives empty values until a move, refresh or successful find. Bound controls are
 * held as raw pointers and must outlive the calls made here.
 */
#pragma once
// An in-memory record set behind a ui::Data control, for tests that run before (or without)
// the settings database: rows of named fields, a current row, bound controls filled in their
// order, and only the fields of edited bindings written back on a move, find, refresh or close.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/text/BasicText.h"
#include "platform/ui/DataSource.h"

namespace vb::test {

class FakeDataSource : public ui::DataSource {
public:
    using Row = std::map<std::string, db::Value>;
    explicit FakeDataSource(std::vector<Row> rows = {}) : rows_(std::move(rows)) {}

    std::vector<Row>& rows() { return rows_; }
    int position() const { return pos_; }
    int writes() const { return writes_; }

    void setDatabaseName(const std::string& path) override { database_ = path; }
    void setRecordSource(const std::string& s) override { source_ = s; }
    void refresh() override { moveTo(0); }
    void moveFirst() override { moveTo(0); }
    void moveNext() override { moveTo(pos_ + 1); }
    void movePrevious() override { moveTo(std::max(pos_ - 1, 0)); }
    void moveLast() override { moveTo(static_cast<int>(rows_.size()) - 1); }
    bool eof() const override { return pos_ < 0 || pos_ >= static_cast<int>(rows_.size()); }
    db::Value field(const std::string& name) const override {
        if (eof()) return {};
        auto it = rows_[static_cast<std::size_t>(pos_)].find(name);
        return it == rows_[static_cast<std::size_t>(pos_)].end() ? db::Value{} : it->second;
    }
    std::string text(const std::string& name) const override { return db::asText(field(name)); }
    // "Field = 'value'" only, compared without regard to case.
    void findFirst(const std::string& criteria) override {
        // Flushing comes before pos_ can change, so edits land in the row they were made on. For
        // AuthorID = '471' the equals sign is at 9, the trimmed value still has its quotes and
        // loses its first and last characters, and the first row that matches wins.
        flush();
        auto eq = criteria.find('=');
        std::string name = text::Trim(criteria.substr(0, eq));
        std::string value = text::Trim(criteria.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '\'') value = value.substr(1, value.size() - 2);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (text::IEquals(db::asText(rows_[i][name]), value)) {
                noMatch_ = false;
                pos_ = static_cast<int>(i);
                fill();
                return;
            }
        }
        // A failed search leaves the current row as it was.
        noMatch_ = true;
    }
    bool noMatch() const override { return noMatch_; }
    void edit() override {}
    void setField(const std::string& name, const db::Value& v) override {
        // Goes straight to the row: bound controls are not refilled and writes_ does not count it.
        if (!eof()) rows_[static_cast<std::size_t>(pos_)][name] = v;
    }
    void update() override { flush(); }
    void close() override { flush(); }
    void bind(db::Binding& b) override { bound_.push_back(&b); }

private:
    void flush() {
        if (eof()) return;
        for (db::Binding* b : bound_) {
            if (!b->editedSinceFill()) continue;
            rows_[static_cast<std::size_t>(pos_)][b->dataField()] = b->boundValue();
            b->clearEdited();
            // Counts fields, not rows: two edited bindings on one row add 2.
            ++writes_;
        }
    }
    void moveTo(int p) {
        flush();
        pos_ = p;
        if (!eof()) fill();
    }
    void fill() {
        for (db::Binding* b : bound_) b->fillFromField(field(b->dataField()));
        // A second pass, so a mark set while any binding was being filled is gone before flush()
        // could take it for an edit.
        for (db::Binding* b : bound_) b->clearEdited();
    }

    std::vector<Row> rows_;
    std::vector<db::Binding*> bound_;
    std::string database_;
    std::string source_;
    int pos_ = -1;
    bool noMatch_ = false;
    int writes_ = 0;
};

}  // namespace vb::test
