/*
 * Keeps a table's rows in memory with a position among them, and carries values between those
 * rows, the bound boxes and the file. Moves, finds, refreshes and closes go through leaveRow,
 * which writes box edits, before the position or the rows change; fillBindings then shows the new
 * row. Box edits and edit/setField/update both end in write, which changes the file first and the
 * held copy after it. Held rows keep secrets as stored: readable unprotects them on the way out,
 * write protects them on the way in.
 */
#include "platform/db/DataControl.h"

#include <algorithm>

#include "platform/db/Criteria.h"
#include "platform/db/Error.h"
#include "platform/system/SecretBox.h"

namespace vb::db {
namespace {

using Assignments = std::vector<std::pair<int, Value>>;

const Value* findAssigned(const Assignments& fields, int index) {
    for (const auto& f : fields)
        if (f.first == index) return &f.second;
    return nullptr;
}

// Later assignments of a field replace earlier ones.
void assign(Assignments& fields, int index, Value v) {
    for (auto& f : fields)
        if (f.first == index) {
            f.second = std::move(v);
            return;
        }
    fields.emplace_back(index, std::move(v));
}

// Counts the fills running on a control, also when a change handler throws out of one.
class FillScope {
public:
    explicit FillScope(int& depth) : depth_(depth) { ++depth_; }
    ~FillScope() { --depth_; }
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    int& depth_;
};

}  // namespace

DataControl::DataControl(Database& db) : db_(&db) { db_->attach(this); }

DataControl::~DataControl() {
    if (db_) db_->detach(this);
}

void DataControl::setDatabase(Database& db) {
    if (db_ == &db) return;
    flushEdits();  // also edits made while the row set was closed belong to the old file
    close();
    if (db_) db_->detach(this);
    db_ = &db;
    db_->attach(this);
    // A rowid of the old file may belong to a different row in the new one, so box edits must find
    // no target until the next fill.
    filledRowid_.reset();
}

void DataControl::setRecordSource(std::string_view table) {
    const TableSpec* spec = findTable(table);
    if (!spec) throw Error("The settings database has no table named \"" + std::string(table) + "\".");
    // Only source_ changes here. table_ still describes the rows held, so the edits that the next
    // refresh writes first go to the table they came from.
    source_ = spec;
}

std::string DataControl::recordSource() const { return source_ ? source_->name : std::string(); }

void DataControl::leaveRow() {
    // When this throws, the caller's move does not happen and the explicit edit survives.
    // Otherwise values assigned since edit() but not passed to update() are dropped unwritten.
    flushEdits();
    editing_ = false;
    assigned_.clear();
}

void DataControl::refresh() {
    if (!db_) throw Error("The data control has no database.");
    if (!source_) throw Error("The data control has no record source.");
    leaveRow();
    // Taken after leaveRow, so its writes count, and before the read: a write landing in between
    // leaves an older mark here, and the next refresh reads again.
    const Database::ChangeMark mark = db_->changeMark();
    if (!(open_ && table_ == source_ && mark == readMark_)) {
        // Read into a local first: if reading throws, the old table, rows and mark still belong
        // together.
        auto rows = db_->readRows(*source_);
        if (table_ != source_) filledRowid_.reset();
        table_ = source_;
        rows_ = std::move(rows);
        readMark_ = mark;
    }
    journal_.clear();
    open_ = true;
    pos_ = 0;
    noMatch_ = false;
    fillBindings();
}

void DataControl::close() {
    if (!open_) return;
    leaveRow();
    rows_.clear();
    journal_.clear();
    // table_ and filledRowid_ are left alone, so a box edited after the close can still be flushed
    // to the row it shows.
    open_ = false;
    noMatch_ = false;
}

void DataControl::moveFirst() {
    openTable();
    leaveRow();
    pos_ = 0;
    fillBindings();
}

void DataControl::moveNext() {
    const TableSpec& table = openTable();
    if (eof()) throw Error(table.name + ": there is no next row; the row set is past its last row.");
    leaveRow();
    // From the last of 3 rows, pos_ goes from 2 to 3, which is eof; the fill then does nothing.
    ++pos_;
    fillBindings();
}

void DataControl::movePrevious() {
    openTable();
    leaveRow();
    // Past the end, stepping back lands on the last row: with 3 rows, 3 becomes 2. At 0 the
    // position stays.
    if (pos_ >= rows_.size()) pos_ = rows_.empty() ? 0 : rows_.size() - 1;
    else if (pos_ > 0) --pos_;
    fillBindings();
}

void DataControl::moveLast() {
    openTable();
    leaveRow();
    pos_ = rows_.empty() ? 0 : rows_.size() - 1;
    fillBindings();
}

bool DataControl::eof() const { return !open_ || pos_ >= rows_.size(); }

std::size_t DataControl::recordCount() const { return open_ ? rows_.size() : 0; }

const TableSpec& DataControl::openTable() const {
    if (!open_ || !table_) {
        std::string name = source_ ? source_->name : "the data control";
        throw Error(name + ": the row set is not open.");
    }
    return *table_;
}

const StoredRow& DataControl::currentRow() const {
    const TableSpec& table = openTable();
    if (pos_ >= rows_.size()) throw Error(table.name + ": there is no current row.");
    return rows_[pos_];
}

int DataControl::fieldIndex(std::string_view name) const {
    const TableSpec& table = openTable();
    int i = table.fieldIndex(name);
    if (i < 0) throw Error(table.name + " has no field named \"" + std::string(name) + "\".");
    return i;
}

Value DataControl::readable(const FieldSpec& field, const Value& stored) const {
    auto s = std::get_if<std::string>(&stored);
    // Non-secret fields, values that are not text and secrets stored without protection pass
    // through unchanged.
    if (!field.secret || !s || !sys::SecretBox::isProtected(*s)) return stored;
    std::optional<std::string> clear;
    if (db_ && db_->secrets()) clear = db_->secrets()->unprotect(*s);
    if (!clear) throw Error("The stored " + field.name + " cannot be unprotected with this user's key.");
    return *clear;
}

// The forgiving form of readable, for fills and searches: one secret that cannot be unprotected
// becomes no value instead of stopping the whole row or search.
Value DataControl::bindingValue(const FieldSpec& field, const Value& stored) const {
    try {
        return readable(field, stored);
    } catch (const Error&) {
        return {};
    }
}

Value DataControl::field(std::string_view name) const {
    const StoredRow& row = currentRow();
    int i = fieldIndex(name);
    // Between edit() and update() a field reads back as the value assigned to it, although neither
    // the row nor the file has it yet.
    if (editing_)
        if (const Value* pending = findAssigned(assigned_, i)) return *pending;
    return readable(table_->fields[static_cast<std::size_t>(i)], row.values[static_cast<std::size_t>(i)]);
}

std::string DataControl::text(std::string_view name) const { return asText(field(name)); }

bool DataControl::flag(std::string_view name) const {
    int i = fieldIndex(name);
    const FieldSpec& spec = table_->fields[static_cast<std::size_t>(i)];
    if (spec.kind != FieldKind::YesNo) throw Error(table_->name + "." + spec.name + " is not a Yes/No field.");
    Value v = field(name);
    auto b = std::get_if<bool>(&v);
    return b && *b;
}

void DataControl::findFirst(std::string_view criteria) {
    openTable();
    // Parsing and the field lookup come before leaveRow, so bad criteria throw before box edits
    // are written or an explicit edit is ended.
    Criteria c = parseCriteria(criteria);
    int i = fieldIndex(c.field);
    leaveRow();
    const FieldSpec& spec = table_->fields[static_cast<std::size_t>(i)];
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        Value v = bindingValue(spec, rows_[r].values[static_cast<std::size_t>(i)]);
        // A secret is compared in its clear form. No value matches nothing, not even an empty
        // criteria value.
        if (!isNull(v) && equalsIgnoringCase(asText(v), c.value)) {
            noMatch_ = false;
            pos_ = r;
            fillBindings();
            return;
        }
    }
    // The boxes are not filled again, but leaveRow has already written their edits and ended an
    // explicit edit.
    noMatch_ = true;
}

void DataControl::edit() {
    // Called for its throw: an edit cannot begin without a current row. A second edit() discards
    // what the first one assigned.
    currentRow();
    editing_ = true;
    assigned_.clear();
}

void DataControl::setField(std::string_view name, Value v) {
    int i = fieldIndex(name);
    if (!editing_) throw Error(table_->name + ": a field is assigned without edit().");
    assign(assigned_, i, std::move(v));
}

void DataControl::update() {
    if (!editing_)
        throw Error((table_ ? table_->name : std::string("The data control")) + ": update() without edit().");
    // The edit ends before the write, so a write that throws leaves no half-finished edit behind.
    auto fields = std::move(assigned_);
    editing_ = false;
    assigned_.clear();
    write(currentRow().rowid, fields);
}

void DataControl::cancelUpdate() {
    editing_ = false;
    assigned_.clear();
}

void DataControl::write(std::int64_t rowid, const std::vector<std::pair<int, Value>>& clearFields) {
    if (!db_) throw Error("The data control has no database.");
    const TableSpec& table = *table_;
    // All values are converted and protected before the file is touched, so one bad value fails
    // the whole write and leaves file and held rows as they were.
    std::vector<std::pair<int, Value>> stored;
    for (const auto& [i, v] : clearFields) {
        const FieldSpec& spec = table.fields[static_cast<std::size_t>(i)];
        Value s = valueForField(spec, v);
        // An empty secret is stored as empty text, not protected, and so needs no user key.
        if (auto text = std::get_if<std::string>(&s); spec.secret && text && !text->empty()) {
            if (!db_->secrets()) throw Error("The " + spec.name + " cannot be stored protected: no user key.");
            s = db_->secrets()->protect(*text);
        }
        stored.emplace_back(i, std::move(s));
    }
    db_->writeRow(table, rowid, stored);

    auto row = std::find_if(rows_.begin(), rows_.end(), [&](const StoredRow& r) { return r.rowid == rowid; });
    // With the row set closed, or the row no longer held, the file alone is updated.
    if (!open_ || row == rows_.end()) return;
    bool journaled =
        std::any_of(journal_.begin(), journal_.end(), [&](const StoredRow& r) { return r.rowid == rowid; });
    // The copy is made before the new values go in, and once per row. A field going from A to B to
    // C in one transaction is restored to A; a second copy would have saved B.
    if (db_->inTransaction() && !journaled) journal_.push_back(*row);
    for (auto& [i, v] : stored) row->values[static_cast<std::size_t>(i)] = std::move(v);
}

void DataControl::bind(Binding& binding) {
    // The control keeps a plain pointer and does not own the binding, which must be unbound before
    // it is destroyed.
    if (std::find(bindings_.begin(), bindings_.end(), &binding) == bindings_.end()) bindings_.push_back(&binding);
}

void DataControl::unbind(Binding& binding) { std::erase(bindings_, &binding); }

bool DataControl::pendingEdits() const {
    return std::any_of(bindings_.begin(), bindings_.end(), [](const Binding* b) { return b->editedSinceFill(); });
}

void DataControl::flushEdits() {
    // Marks set while a fill runs come from the fill and its change handlers: no edit to write.
    if (fillDepth_ > 0) {
        discardEdits();
        return;
    }
    // Edits are gathered into one write for the row. Where two edited boxes share a field, the one
    // bound later wins.
    std::vector<Binding*> edited;
    for (auto* b : bindings_)
        if (b->editedSinceFill()) edited.push_back(b);
    if (edited.empty()) return;
    if (!table_ || !filledRowid_) throw Error("Edited boxes have no row to be written to.");
    std::vector<std::pair<int, Value>> fields;
    for (auto* b : edited) {
        int i = table_->fieldIndex(b->dataField());
        if (i < 0) throw Error(table_->name + " has no field named \"" + b->dataField() + "\".");
        assign(fields, i, b->boundValue());
    }
    // The target is the row the boxes show, not the one at pos_: past the last row they still show
    // an earlier row. Marks are cleared only once the write has succeeded.
    write(*filledRowid_, fields);
    for (auto* b : edited) b->clearEdited();
}

void DataControl::discardEdits() {
    for (auto* b : bindings_) b->clearEdited();
}

void DataControl::fillBindings() {
    if (pos_ >= rows_.size()) return;  // past the last row: the boxes keep showing the row they show
    const StoredRow& row = rows_[pos_];
    // Names are checked before the first box is filled, so an unknown field leaves the boxes
    // showing their old row, still matching filledRowid_.
    for (const auto* b : bindings_)
        if (table_->fieldIndex(b->dataField()) < 0)
            throw Error(table_->name + " has no field named \"" + b->dataField() + "\".");
    filledRowid_ = row.rowid;
    // A change handler run by a fill may itself move this control; that newer fill then owns
    // the boxes, and this one stops.
    const unsigned generation = ++fillGeneration_;
    FillScope scope(fillDepth_);
    const std::int64_t rowid = row.rowid;
    // A handler may bind boxes or replace rows_ during the loop, so the boxes are walked by index
    // and the row is looked up again by rowid; a kept iterator or the reference above could
    // dangle.
    for (std::size_t k = 0; k < bindings_.size(); ++k) {
        auto r = std::find_if(rows_.begin(), rows_.end(), [&](const StoredRow& x) { return x.rowid == rowid; });
        if (r == rows_.end()) return;
        Binding* b = bindings_[k];
        int i = table_->fieldIndex(b->dataField());
        if (i < 0) continue;
        b->fillFromField(
            bindingValue(table_->fields[static_cast<std::size_t>(i)], r->values[static_cast<std::size_t>(i)]));
        if (fillGeneration_ != generation) return;
    }
    // The fill is no edit; what the change rules it ran left in a box, where it differs from the
    // row, is the row's value and is stored as an edit (Binding.h). The program-wide settings row,
    // held by several windows' controls at once, is kept from lost updates by writing only the
    // fields changed through a control, never by dropping what its rules wrote.
    for (auto* b : bindings_) b->settleFill();
}

void DataControl::forgetJournal() { journal_.clear(); }

void DataControl::restoreJournal() {
    for (auto& old : journal_) {
        // Rows are matched by rowid, and one no longer held is skipped. The boxes are not refilled
        // here.
        auto row = std::find_if(rows_.begin(), rows_.end(), [&](const StoredRow& r) { return r.rowid == old.rowid; });
        if (row != rows_.end()) *row = std::move(old);
    }
    journal_.clear();
}

}  // namespace vb::db
