#include "platform/db/JetDefinition.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/db/Error.h"

namespace vb::db {

namespace {

// Where each thing lies in the two layouts.
struct Layout {
    std::size_t length, maxColumns, variableSlots, columns, indexes, realIndexes, firstEntry;
    std::size_t realIndexEntry, columnEntry;
    std::size_t columnNumber, variableSlot, flags, fixedOffset, columnLength;
    std::size_t realIndexDefinition, indexDefinition;
    bool wideNames;  // a name's length in two bytes and its characters in UCS-2
};

constexpr Layout kJet3{8, 21, 23, 25, 27, 31, 43, 8, 18, 1, 3, 13, 14, 16, 39, 20, false};
constexpr Layout kJet4{8, 41, 43, 45, 47, 51, 63, 12, 25, 5, 7, 15, 21, 23, 52, 28, true};

constexpr unsigned char kFixedColumn = 0x01;
constexpr unsigned kNoColumn = 0xffff;

// The column kinds a definition may hold, and the length of those whose length is theirs.
constexpr unsigned char kYesNo = 0x01, kLastKind = 0x14;
std::optional<unsigned> lengthOfKind(unsigned char kind) {
    switch (kind) {
        case 0x02: return 1;   // byte
        case 0x03: return 2;   // integer
        case 0x04: return 4;   // long integer
        case 0x05: return 8;   // currency
        case 0x06: return 4;   // single
        case 0x07: return 8;   // double
        case 0x08: return 8;   // date and time
        case 0x0f: return 16;  // replication id
        case 0x10: return 17;  // decimal
        case 0x13: return 8;   // large number
        default: return std::nullopt;
    }
}

// Reads the definition's bytes strictly: nothing past its end.
class Bytes {
public:
    explicit Bytes(std::string_view b) : b_(b) {}
    unsigned u8(std::size_t at) const { return static_cast<unsigned char>(take(at, 1)[0]); }
    unsigned u16(std::size_t at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(std::size_t at) const { return u16(at) | std::uint32_t{u16(at + 2)} << 16; }
    std::string_view take(std::size_t at, std::size_t n) const {
        if (at > b_.size() || n > b_.size() - at) throw Error("A table's definition is cut short.");
        return b_.substr(at, n);
    }

private:
    std::string_view b_;
};

// A name holds no control character, and none of the values that are no character at all.
bool plausibleName(std::string_view name, bool wide) {
    if (name.empty()) return false;
    if (!wide) {
        return std::none_of(name.begin(), name.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u == 0x7f || u == 0xff;
        });
    }
    // The compressed form, marked by its first two bytes, is left to the library.
    if (name.size() >= 2 && static_cast<unsigned char>(name[0]) == 0xff && static_cast<unsigned char>(name[1]) == 0xfe)
        return true;
    if (name.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < name.size(); i += 2) {
        const unsigned u = static_cast<unsigned char>(name[i]) | static_cast<unsigned char>(name[i + 1]) << 8;
        if (u < 0x20 || u == 0x7f || u == 0xfffe || u == 0xffff) return false;
    }
    return true;
}

// Reads a length-prefixed name at `at`, moving past it.
std::string_view nameAt(const Bytes& b, std::size_t& at, bool wide) {
    const std::size_t n = wide ? b.u16(at) : b.u8(at);
    at += wide ? 2 : 1;
    std::string_view name = b.take(at, n);
    at += n;
    return name;
}

}  // namespace

void checkJetDefinition(std::string_view definition, JetLayout layout, std::size_t pageSize) {
    const Layout& l = layout == JetLayout::Jet3 ? kJet3 : kJet4;
    const Bytes b(definition);
    const std::uint32_t length = b.u32(l.length);
    const unsigned maxColumns = b.u16(l.maxColumns), variableSlots = b.u16(l.variableSlots);
    const unsigned columns = b.u16(l.columns);
    const std::uint32_t indexes = b.u32(l.indexes), realIndexes = b.u32(l.realIndexes);
    if (length > definition.size()) throw Error("A table's definition is longer than its pages.");
    if (columns > maxColumns) throw Error("A table's definition counts more columns than its rows may hold.");
    // Each entry takes bytes of the definition: counts past its length cannot hold.
    if (realIndexes > length || indexes > length)
        throw Error("A table's definition counts more indexes than it holds.");

    std::size_t at = l.firstEntry + std::size_t{realIndexes} * l.realIndexEntry;
    std::set<unsigned> numbers, slots;
    std::vector<std::pair<unsigned, unsigned>> fixed;  // from, to
    for (unsigned i = 0; i < columns; ++i, at += l.columnEntry) {
        const std::size_t e = at;
        b.take(e, l.columnEntry);
        const unsigned char kind = static_cast<unsigned char>(b.u8(e));
        if (kind == 0 || kind > kLastKind) throw Error("A column of a table is of no known kind.");
        const unsigned number = b.u8(e + l.columnNumber);
        if (number >= maxColumns || !numbers.insert(number).second)
            throw Error("A column of a table has the number of another or one past its columns.");
        const unsigned size = b.u16(e + l.columnLength);
        if (const auto own = lengthOfKind(kind); own && size != *own)
            throw Error("A column of a table has a length its kind cannot have.");
        if (b.u8(e + l.flags) & kFixedColumn) {
            if (kind == kYesNo) continue;  // its value lies in the row's null mask
            const unsigned from = b.u16(e + l.fixedOffset);
            if (size == 0 || from + size > pageSize) throw Error("A fixed column of a table lies past a row.");
            fixed.emplace_back(from, from + size);
        } else {
            const unsigned slot = b.u16(e + l.variableSlot);
            if (slot >= variableSlots || !slots.insert(slot).second)
                throw Error("A variable column of a table has the place of another or one past its places.");
        }
    }
    std::sort(fixed.begin(), fixed.end());
    for (std::size_t i = 1; i < fixed.size(); ++i)
        if (fixed[i].first < fixed[i - 1].second) throw Error("Two fixed columns of a table overlap in its rows.");

    for (unsigned i = 0; i < columns; ++i)
        if (!plausibleName(nameAt(b, at, l.wideNames), l.wideNames))
            throw Error("A column name of a table holds what no name may hold.");

    // The indexes, their names and the list of long-value columns, which ends with a column
    // number of none: the whole definition then ends where its length says.
    at += std::size_t{realIndexes} * l.realIndexDefinition + std::size_t{indexes} * l.indexDefinition;
    for (std::uint32_t i = 0; i < indexes; ++i) nameAt(b, at, l.wideNames);
    constexpr std::size_t kLongValueEntry = 10;
    while (b.u16(at) != kNoColumn) at += kLongValueEntry;
    if (at + 2 != length) throw Error("A table's definition does not end where its length says.");
}

}  // namespace vb::db
