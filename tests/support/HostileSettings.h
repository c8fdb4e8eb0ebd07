#pragma once
// Settings databases damaged or made to harm, for the tests and the benchmark of the start-up
// check: a zeroed page of a table, a table replaced by a view that never ends.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "faults/SettingsDamage.h"
#include "platform/db/SetUpSql.h"

namespace vb::test {

using faults::PagePlace;
using faults::rootPagePlace;
using faults::zeroRootPage;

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
