#pragma once
// Criteria strings of the form the program writes to find a row, e.g. "RecorderID =  'AB12'"
// (field, equals sign, blanks, value in single quotes with every quote in it doubled).
//
// A criteria string is only ever parsed back into a field and a value and compared in memory;
// it is never handed to SQL, so a value such as "X' OR '1'='1" is just text that matches nothing.
#include <string>
#include <string_view>

namespace vb::db {

struct Criteria {
    std::string field;
    std::string value;
};

// Throws db::Error for anything but `Field = 'value'` (blanks around "=" free).
Criteria parseCriteria(std::string_view criteria);

// The value with every "'" doubled, ready to stand between the quotes of a criteria string.
std::string quoteCriteriaValue(std::string_view value);

// Text equality without regard to letter case, as criteria compare: ASCII and the Western
// European letters of Latin-1 and Windows-1252.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vb::db
