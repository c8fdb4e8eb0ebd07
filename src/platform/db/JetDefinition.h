#pragma once
// The definition of a table in a Jet file, checked as the bytes that hold it before any row is
// read by it. The definition gives the table's columns (kind, number, place in a row, length,
// name) and its indexes, and its own length; a count that disagrees with the entries that
// follow, columns that contradict each other or the row layout, or a name no name may be,
// make it damaged, and the table is then not read at all.
#include <cstddef>
#include <string_view>

namespace vb::db {

// Jet 3 files have a layout of their own; Jet 4 and every later format share theirs.
enum class JetLayout { Jet3, Jet4 };

// `definition` is the definition whole: its first page, then each further page without its
// eight-byte head. Throws db::Error saying what does not hold together.
void checkJetDefinition(std::string_view definition, JetLayout layout, std::size_t pageSize);

}  // namespace vb::db
