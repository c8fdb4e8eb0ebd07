#pragma once
// The record set behind a data control on an older settings database: read-only, one table at
// a time, its rows read at refresh. Edits are refused.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/OldDatabase.h"
#include "platform/ui/DataSource.h"

namespace vb::ui {

class OldFileDataSource final : public DataSource {
public:
    // Opens the file now; throws db::Error when it cannot be read.
    explicit OldFileDataSource(const std::filesystem::path& hostPath);

    // What the refresh of a table reads of it; a table without one is read whole.
    void readOnly(const std::string& table, db::OldTableRead what);

    void setDatabaseName(const std::string&) override {}
    void setRecordSource(const std::string& table) override;
    void refresh() override;
    void moveFirst() override { pos_ = 0; }
    void moveNext() override;
    bool eof() const override { return pos_ >= rows_.size(); }
    // Throws db::Error when the current row lacks the field.
    db::Value field(const std::string& name) const override;
    std::string text(const std::string& name) const override { return db::asText(field(name)); }
    void findFirst(const std::string& criteria) override;
    bool noMatch() const override { return true; }
    void edit() override { refuse(); }
    void setField(const std::string&, const db::Value&) override { refuse(); }
    void update() override { refuse(); }
    // Lets the file go.
    void close() override;
    void bind(db::Binding&) override {}

private:
    [[noreturn]] static void refuse();

    std::unique_ptr<db::OldDatabase> file_;
    std::string table_;
    std::map<std::string, db::OldTableRead> reads_;
    std::vector<db::OldRow> rows_;
    std::size_t pos_ = 0;
};

}  // namespace vb::ui
