// Criteria strings as the program writes them, parsed back into a field and a value.
#include <gtest/gtest.h>

#include "platform/db/Criteria.h"
#include "platform/db/Error.h"

namespace vb::db {
namespace {

struct ParseCase {
    const char* criteria;
    const char* field;
    const char* value;
};

TEST(Criteria, ParsesTheProgramsThreeFormsAndUndoesDoubledQuotes) {
    // After the equals sign there may be two blanks, one or none, while blanks inside the quotes
    // belong to the value. In the row with four quotes the outer pair delimits and the doubled
    // quote between them stands for one.
    const ParseCase cases[] = {
        {"RecorderID =  'AB12'", "RecorderID", "AB12"},
        {"AuthorLastName =  'O''Brien'", "AuthorLastName", "O'Brien"},
        {"FtpServerName = 'Ftp1'", "FtpServerName", "Ftp1"},
        {"RecorderID =  ''", "RecorderID", ""},
        {"RecorderID =  ''''", "RecorderID", "'"},
        {"RecorderID =  'X'' OR ''1''=''1'", "RecorderID", "X' OR '1'='1"},
        {"AuthorLastName='a b '", "AuthorLastName", "a b "},
    };
    for (const auto& c : cases) {
        Criteria parsed = parseCriteria(c.criteria);
        EXPECT_EQ(parsed.field, c.field) << c.criteria;
        EXPECT_EQ(parsed.value, c.value) << c.criteria;
    }
}

TEST(Criteria, RejectsAnythingElse) {
    // Anything after the closing quote has to be refused, since ignoring it would drop a condition
    // without a word.
    for (const char* bad :
         {"RecorderID =  'X' OR '1'='1'", "RecorderID = X", "= 'X'", "RecorderID = 'X", "RecorderID 'X'",
          "RecorderID = 'X' --", "Recorder ID = 'X'", "RecorderID == 'X'", "RecorderID = 'X'; DROP TABLE Authors", ""})
        EXPECT_THROW(parseCriteria(bad), Error) << bad;
}

TEST(Criteria, QuotingRoundTrips) {
    // The value of two quotes grows to four, and the outer pair makes six; parsing has to give two
    // back.
    for (const char* v : {"O'Brien", "''", "X' OR '1'='1", "plain"}) {
        EXPECT_EQ(parseCriteria("AuthorLastName =  '" + quoteCriteriaValue(v) + "'").value, v);
    }
}

TEST(Criteria, ComparesWithoutRegardToCase) {
    // Letters fold beyond ASCII but one for one, so ß is not SS. Broken UTF-8 bytes are not
    // folded: 0xFF and 0xDF differ only by 0x20, the ASCII case bit, yet stay unequal.
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"ab1_", "AB1_", true},  {"Müller", "MÜLLER", true}, {"Šoa", "šOA", true},
        {"abc", "abd", false},   {"ab", "abc", false},       {"", "", true},
        {"\xff", "\xdf", false}, {"a\xc3", "A\xc3", true},   {"ß", "SS", false},
    };
    for (const auto& c : cases) EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace vb::db
