#pragma once
// Settings databases damaged or made to harm, for the tests and the benchmark of the start-up
// check: a zeroed page of a table, a table replaced by a view that never ends.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/SetUpSql.h"

namespace vb::test {

// Where the first page of a table's tree lies in the file, and its length.
struct PagePlace {
    long offset = 0;
    long size = 0;
};

inline PagePlace rootPagePlace(const std::filesystem::path& file, const std::string& table) {
    const auto page = db::queryFirstValue(file, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
    const auto size = db::queryFirstValue(file, "PRAGMA page_size");
    if (!page || !size) throw std::runtime_error("no table " + table + " in " + file.string());
    return {(std::stol(*page) - 1) * std::stol(*size), std::stol(*size)};
}

// Writes zeros over the first page of the table's tree, as a failing disk might, and counts the
// change in the file's header as another writer would, so connections open on it see it.
inline void zeroRootPage(const std::filesystem::path& file, const std::string& table) {
    const PagePlace place = rootPagePlace(file, table);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(place.offset);
    f.write(std::string(static_cast<std::size_t>(place.size), '\0').data(), place.size);
    unsigned char counter[4] = {};
    f.seekg(24);
    f.read(reinterpret_cast<char*>(counter), 4);
    int i = 3;
    while (i >= 0 && ++counter[i] == 0) --i;
    f.seekp(24);
    f.write(reinterpret_cast<const char*>(counter), 4);
    if (!f) throw std::runtime_error("cannot damage " + file.string());
}

// The statements that keep a table's rows under another name and put in its place a view of
// its name over them that counts for ever and sorts what it counts.
inline std::vector<std::string> endlessViewSql(const std::string& table) {
    return {"ALTER TABLE " + table + " RENAME TO Kept",
            "CREATE VIEW " + table +
                " AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT Kept.* FROM n, Kept "
                "ORDER BY n.i DESC"};
}

// One value of 300 MB in the second profile, stored past its field's check as a file made
// elsewhere may hold it.
inline constexpr const char* HugeValueSql =
    "PRAGMA ignore_check_constraints = ON; UPDATE Authors SET AuthorLastName = zeroblob(300000000) "
    "WHERE NumericSorter = 2";

}  // namespace vb::test
