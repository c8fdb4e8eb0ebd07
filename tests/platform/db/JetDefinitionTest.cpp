// The check of a Jet table definition, on the definitions of two real tables: each way a
// definition can contradict itself is refused, and sound layouts that look unusual pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/db/Error.h"
#include "platform/db/JetDefinition.h"
#include "support/TestSupport.h"

namespace vb::db {
namespace {

// A table definition that lies on one page of a fixture.
std::string definitionPage(const std::string& file, std::size_t page, std::size_t pageSize) {
    return vb::test::readFile(vb::test::fixturesDir() / "jet" / file).substr(page * pageSize, pageSize);
}

void put16(std::string& b, std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>(v >> 8);
}
unsigned get16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

struct Change {
    const char* what;
    std::function<void(std::string&)> change;
    bool refused;
};

void expectEach(const std::string& sound, JetLayout layout, std::size_t pageSize, const std::vector<Change>& changes) {
    for (const Change& c : changes) {
        std::string b = sound;
        c.change(b);
        bool refused = false;
        try {
            checkJetDefinition(b, layout, pageSize);
        } catch (const Error&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.what;
    }
}

// Table1 of the Jet 3 file: A and B text (variable), C byte, D integer, E long integer,
// F double, G date, H currency (fixed, one after the other from 0), I Yes/No. Its column
// entries start at 59, 18 bytes each; the names follow at 221, a length byte and the letter.
TEST(JetDefinition, EachContradictionOfAJet3DefinitionIsRefused) {
    const std::string sound = definitionPage("jet3-test.mdb", 29, 2048);
    auto column = [](char letter) { return std::size_t{59} + 18 * static_cast<std::size_t>(letter - 'A'); };
    constexpr std::size_t maxColumns = 21, variableSlots = 23, columns = 25, names = 221;
    const std::vector<Change> changes = {
        {"the sound definition", [](std::string&) {}, false},
        {"a column deleted long ago: a gap in the numbers",
         [&](std::string& b) {
             put16(b, maxColumns, 10);
             b[column('I') + 1] = 9;
         },
         false},
        {"a variable place kept by a deleted column", [&](std::string& b) { put16(b, variableSlots, 3); }, false},
        {"one column more counted than entries", [&](std::string& b) { put16(b, columns, 10); }, true},
        {"one more counted, and room for it in the rows",
         [&](std::string& b) {
             put16(b, columns, 10);
             put16(b, maxColumns, 10);
         },
         true},
        {"one column fewer counted", [&](std::string& b) { put16(b, columns, 8); }, true},
        {"a column of no kind", [&](std::string& b) { b[column('C')] = 0; }, true},
        {"a column of a kind past all kinds", [&](std::string& b) { b[column('C')] = 0x15; }, true},
        {"two columns of one number", [&](std::string& b) { b[column('D') + 1] = 2; }, true},
        {"a number past the row's columns", [&](std::string& b) { b[column('I') + 1] = 9; }, true},
        {"two variable columns in one place", [&](std::string& b) { put16(b, column('B') + 3, 0); }, true},
        {"a variable column past its places", [&](std::string& b) { put16(b, column('B') + 3, 2); }, true},
        {"a long integer four bytes long no more", [&](std::string& b) { put16(b, column('E') + 16, 2); }, true},
        {"a text column made a byte of its length", [&](std::string& b) { b[column('A')] = 0x02; }, true},
        {"two fixed columns over each other", [&](std::string& b) { put16(b, column('E') + 14, 2); }, true},
        {"a fixed column past any row", [&](std::string& b) { put16(b, column('F') + 14, 2045); }, true},
        {"a control character in a name", [&](std::string& b) { b[names + 1] = '\x08'; }, true},
        {"0xFF in a name", [&](std::string& b) { b[names + 3] = '\xff'; }, true},
        {"an empty name", [&](std::string& b) { b[names] = 0; }, true},
        {"a letter of a name changed", [&](std::string& b) { b[names + 1] = 'Z'; }, false},
        {"a length one longer than the definition", [&](std::string& b) { put16(b, 8, get16(b, 8) + 1); }, true},
        {"a length one shorter", [&](std::string& b) { put16(b, 8, get16(b, 8) - 1); }, true},
        {"cut inside its columns", [&](std::string& b) { b.resize(column('E')); }, true},
        {"cut inside its indexes", [&](std::string& b) { b.resize(300); }, true},
    };
    expectEach(sound, JetLayout::Jet3, 2048, changes);
}

// The table of the Jet 4 file: ID, a fixed long integer, and Unicode, variable text; entries
// of 25 bytes from 87, the names after them, each a two-byte length and UCS-2 letters.
TEST(JetDefinition, EachContradictionOfAJet4DefinitionIsRefused) {
    const std::string sound = definitionPage("jet4-unicode.mdb", 53, 4096);
    constexpr std::size_t id = 87, text = id + 25, names = text + 25, columns = 45, maxColumns = 41;
    const std::vector<Change> changes = {
        {"the sound definition", [](std::string&) {}, false},
        {"one column more counted, and room for it",
         [&](std::string& b) {
             put16(b, columns, 3);
             put16(b, maxColumns, 3);
         },
         true},
        {"one column fewer counted", [&](std::string& b) { put16(b, columns, 1); }, true},
        {"the text column's number the other's", [&](std::string& b) { b[text + 5] = 0; }, true},
        {"a long integer two bytes long", [&](std::string& b) { put16(b, id + 23, 2); }, true},
        {"a control character in a name", [&](std::string& b) { put16(b, names + 2, 0x0001); }, true},
        {"no character in a name", [&](std::string& b) { put16(b, names + 2, 0xffff); }, true},
        {"a name of half a character more", [&](std::string& b) { put16(b, names, get16(b, names) + 1); }, true},
        {"a letter of a name made another", [&](std::string& b) { put16(b, names + 2, 0x0152); }, false},
    };
    expectEach(sound, JetLayout::Jet4, 4096, changes);
}

}  // namespace
}  // namespace vb::db
