/*
 * Adapts db::DataControl to the DataSource interface: it owns one such control and hands it the
 * calls it receives, except for the database name, which it ignores. It keeps no state of its own
 * besides that control.
 */
#pragma once
// The record set behind a window's data control: the settings database's own data control.
#include <functional>
#include <string>

#include "platform/db/DataControl.h"
#include "platform/ui/DataSource.h"

namespace vb::ui {

class DbDataSource final : public DataSource {
public:
    explicit DbDataSource(db::Database& database) : control_(database) {}

    // The database is fixed by the constructor, so a path set on the data control changes nothing
    // here.
    void setDatabaseName(const std::string&) override {}  // one settings file for the whole run
    void setRecordSource(const std::string& table) override { control_.setRecordSource(table); }
    void refresh() override { control_.refresh(); }
    void moveFirst() override { control_.moveFirst(); }
    void moveNext() override { control_.moveNext(); }
    // This and moveLast() must be overridden, since the base versions throw and the navigator's
    // buttons call them.
    void movePrevious() override { control_.movePrevious(); }
    void moveLast() override { control_.moveLast(); }
    bool eof() const override { return control_.eof(); }
    db::Value field(const std::string& name) const override { return control_.field(name); }
    std::string text(const std::string& name) const override { return control_.text(name); }
    void findFirst(const std::string& criteria) override { control_.findFirst(criteria); }
    bool noMatch() const override { return control_.noMatch(); }
    void edit() override { control_.edit(); }
    void setField(const std::string& name, const db::Value& v) override { control_.setField(name, v); }
    void update() override { control_.update(); }
    void close() override { control_.close(); }
    void bind(db::Binding& control) override { control_.bind(control); }
    void flushEdits() override { control_.flushEdits(); }

    // The reference is valid only while this object lives, and calls through it act on the same
    // rows as the interface above.
    db::DataControl& control() { return control_; }

private:
    db::DataControl control_;
};

}  // namespace vb::ui
