#pragma once
// Everything the older-database reader gives of a table or a file as text, one line per table,
// row and field, each value with its kind and bytes outside printable ASCII as escapes: what
// the tests compare and the Jet mutation tool prints.
#include <filesystem>
#include <string>

#include "platform/db/OldDatabase.h"

namespace vb::test {

std::string dumpOldTable(db::OldDatabase& old, const std::string& table);
std::string dumpOldFile(const std::filesystem::path& file);

}  // namespace vb::test
