#pragma once
// The tables and fields the program expects in its settings database, with their kinds.
// Widths live in data/schema.sql, where the database itself enforces them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Value.h"

namespace vb::db {

enum class FieldKind {
    Text,    // text of limited width, flags, numbers held as text
    YesNo,   // Boolean
    Number,  // whole number the program only reads
};

struct FieldSpec {
    std::string name;
    FieldKind kind;
    bool secret = false;  // held protected at rest
};

struct TableSpec {
    std::string name;
    std::vector<FieldSpec> fields;
    std::string orderBy;  // SQL ordering of the table's rows; a constant, never outside text

    // Case-insensitive lookups, as the program names fields in any case. -1 / nullptr: none.
    int fieldIndex(std::string_view field) const;
    const FieldSpec* field(std::string_view field) const;
};

const std::vector<TableSpec>& schemaTables();
const TableSpec* findTable(std::string_view name);

// The declared SQLite type of each kind in data/schema.sql.
std::string_view declaredType(FieldKind kind);

// The value as `field` holds it: text (or no value) for Text, bool for Yes/No (also from the
// numbers 0, 1 and -1), a whole number for Number. Throws db::Error naming the field, never the
// value, when it does not fit the kind. Widths are checked by the database when it is written.
Value valueForField(const FieldSpec& field, const Value& v);

}  // namespace vb::db
