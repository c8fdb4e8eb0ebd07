#pragma once
// A data control: one window's view of one table of the settings database.
//
// Each control holds its own row set, read at refresh; it sees another control's writes only
// at its own next refresh. Controls of a window's boxes are bound to it (Binding.h): moving,
// finding and refreshing fill them from the new current row; their edits, and only the fields
// they edited, are written before the control moves, finds, refreshes or closes. Explicit
// writes go edit(), setField(), update(), inside a transaction of the Database when one is open.
//
// FtpSettings.FtpServerPassword is held protected: it reads and fills clear and is written
// protected. A stored value that does not unprotect is an error when read, and fills its
// binding with no value, so the editor opens with an empty box and the value is never used.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/Binding.h"
#include "platform/db/Database.h"
#include "platform/db/Value.h"

namespace vb::db {

class DataControl {
public:
    DataControl() = default;
    explicit DataControl(Database& db);
    // Pending edits of bindings are not written here (close() writes them).
    ~DataControl();
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    // Closes the row set (writing pending edits) and points the control at another file.
    void setDatabase(Database& db);
    Database* database() const { return db_; }

    // The table, checked against the schema now; it takes effect at the next refresh.
    void setRecordSource(std::string_view table);
    std::string recordSource() const;

    // Writes pending edits, (re)reads the rows; the first row becomes current. Rows read
    // before are kept when nothing has been written to the file since.
    void refresh();
    // Writes pending edits and drops the rows; the next refresh reopens them.
    void close();
    bool isOpen() const { return open_; }

    void moveFirst();
    // Throws db::Error when already past the last row.
    void moveNext();
    // The row before; on the first row it stays there (and fills it again).
    void movePrevious();
    // The last row (an empty row set has none: nothing is filled).
    void moveLast();
    bool eof() const;
    std::size_t recordCount() const;

    // Fields of the current row, by name in any case. Throws db::Error for an unknown field,
    // a closed row set or no current row.
    Value field(std::string_view name) const;
    std::string text(std::string_view name) const;  // no value reads as ""
    bool flag(std::string_view name) const;         // Yes/No fields only; no value is false

    // Finds the first row, in row order, whose field equals the criteria's value without
    // regard to case. On no match the current row stays where it was.
    void findFirst(std::string_view criteria);
    bool noMatch() const { return noMatch_; }

    void edit();
    void setField(std::string_view name, Value v);
    // Writes the fields assigned since edit() to the current row; on failure writes nothing,
    // ends the edit and throws db::Error.
    void update();
    void cancelUpdate();
    bool editing() const { return editing_; }

    // Bindings are filled and written in the order they were bound; the next move, find or
    // refresh fills a new one.
    void bind(Binding& binding);
    void unbind(Binding& binding);
    bool pendingEdits() const;
    // Writes the edited bindings' fields to the row they were filled from and clears their marks.
    // On failure the marks stay and db::Error is thrown.
    void flushEdits();
    // Forgets the bindings' edits without writing them.
    void discardEdits();

private:
    friend class Database;

    const TableSpec& openTable() const;
    const StoredRow& currentRow() const;
    int fieldIndex(std::string_view name) const;
    Value readable(const FieldSpec& field, const Value& stored) const;
    Value bindingValue(const FieldSpec& field, const Value& stored) const;
    void write(std::int64_t rowid, const std::vector<std::pair<int, Value>>& clearFields);
    void fillBindings();
    void leaveRow();  // what every move, find, refresh and close does first
    void forgetJournal();
    void restoreJournal();

    Database* db_ = nullptr;
    const TableSpec* source_ = nullptr;  // as set; used at the next refresh
    const TableSpec* table_ = nullptr;   // of the rows held
    std::vector<StoredRow> rows_;
    bool open_ = false;
    Database::ChangeMark readMark_;  // taken before rows_ were read
    std::size_t pos_ = 0;            // rows_.size() when past the last row
    bool noMatch_ = false;
    std::optional<std::int64_t> filledRowid_;  // the row the bindings show
    bool editing_ = false;
    std::vector<std::pair<int, Value>> assigned_;
    std::vector<Binding*> bindings_;
    unsigned fillGeneration_ = 0;
    int fillDepth_ = 0;
    // Rows written inside the open transaction, with their values before it, to put back on rollback.
    std::vector<StoredRow> journal_;
};

}  // namespace vb::db
