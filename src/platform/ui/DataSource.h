#pragma once
// What a data control on a form forwards to: the settings database's record set behind it.
// The database layer's data control implements this; tests use an in-memory one.
#include <stdexcept>
#include <string>

#include "platform/db/Binding.h"
#include "platform/db/Value.h"

namespace vb::ui {

class DataSource {
public:
    virtual ~DataSource() = default;
    virtual void setDatabaseName(const std::string& path) = 0;
    virtual void setRecordSource(const std::string& tableOrQuery) = 0;
    virtual void refresh() = 0;
    virtual void moveFirst() = 0;
    virtual void moveNext() = 0;
    // The navigator's other two buttons: the row before (staying on the first row) and the
    // last row. A record set that is only read through by code need not offer them.
    virtual void movePrevious() { throw std::logic_error("this record set has no previous row"); }
    virtual void moveLast() { throw std::logic_error("this record set has no last row"); }
    virtual bool eof() const = 0;
    virtual db::Value field(const std::string& name) const = 0;
    virtual std::string text(const std::string& name) const = 0;
    virtual void findFirst(const std::string& criteria) = 0;
    virtual bool noMatch() const = 0;
    virtual void edit() = 0;
    virtual void setField(const std::string& name, const db::Value& v) = 0;
    virtual void update() = 0;
    virtual void close() = 0;
    // Bound controls are added in their form's order; every refill goes in that order.
    virtual void bind(db::Binding& control) = 0;
    // Writes the pending edits of the bound controls now (before the program ends).
    virtual void flushEdits() {}
};

}  // namespace vb::ui
