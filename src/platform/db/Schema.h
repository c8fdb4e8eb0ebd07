#pragma once
// The tables and fields the program expects in its settings database, with their kinds and
// widths. The widths are those of data/schema.sql as built into the program: a file's own
// table definitions may say otherwise (checks widened or removed), and are not believed.
#include <cstddef>
#include <optional>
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
    // The most characters a text field holds; none for Yes/No and number fields.
    std::optional<std::size_t> width = std::nullopt;
    // A text field whose Toolbox rule holds it to letters, digits, numbers, codes or a path
    // takes no control character (C0, DEL or C1); every text field refuses a NUL.
    bool plain = true;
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

// The most characters the text field holds; nullopt for a field with no width (Yes/No,
// numbers) or one the program does not know.
std::optional<std::size_t> textWidth(std::string_view table, std::string_view field);

// Characters as the width checks count them (SQLite's length()): every byte that does not
// continue a UTF-8 sequence.
std::size_t checkedLength(std::string_view text);

// What a text value holds that its field may not hold: "a NUL character", "a control
// character" (in a plain field), or nothing (empty).
std::string_view refusedCharacter(const FieldSpec& field, std::string_view text);

// The declared SQLite type of each kind in data/schema.sql.
std::string_view declaredType(FieldKind kind);

// The value as `field` holds it: text (or no value) for Text, bool for Yes/No (also from the
// numbers 0, 1 and -1), a whole number for Number. Throws db::Error naming the field, never the
// value, when it does not fit the kind. Widths are checked when the row is written.
Value valueForField(const FieldSpec& field, const Value& v);

}  // namespace vb::db
