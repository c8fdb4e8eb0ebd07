/*
 * Opens the database file in the constructor and serves one table's rows from memory. The table
 * name and the per-table read limits are only noted when set; refresh turns them into rows, which
 * moveNext and field then walk by position. After close, a refresh throws.
 */
#include "platform/ui/OldFileDataSource.h"

#include "platform/db/Error.h"

namespace vb::ui {

OldFileDataSource::OldFileDataSource(const std::filesystem::path& hostPath) : file_(db::OldDatabase::open(hostPath)) {}

void OldFileDataSource::readOnly(const std::string& table, db::OldTableRead what) { reads_[table] = std::move(what); }

void OldFileDataSource::setRecordSource(const std::string& table) { table_ = table; }

void OldFileDataSource::refresh() {
    // Emptied before anything can throw, so a failed refresh leaves a set at its end, not stale
    // rows.
    rows_.clear();
    pos_ = 0;
    if (!file_) throw db::Error("The older database is closed.");
    auto read = reads_.find(table_);
    rows_ = file_->readTable(table_, read == reads_.end() ? db::OldTableRead{} : read->second);
}

void OldFileDataSource::moveNext() {
    if (eof()) throw db::Error("No current row.");
    ++pos_;
}

db::Value OldFileDataSource::field(const std::string& name) const {
    if (eof()) throw db::Error("No current row.");
    if (const db::Value* v = rows_[pos_].field(name)) return *v;
    throw db::Error("The older table " + table_ + " has no field " + name + ".");
}

void OldFileDataSource::findFirst(const std::string&) {
    throw db::Error("The older database is read in row order only.");
}

void OldFileDataSource::close() {
    rows_.clear();
    pos_ = 0;
    if (file_) file_->close();
    file_.reset();
}

void OldFileDataSource::refuse() { throw db::Error("The older database is read-only."); }

}  // namespace vb::ui
