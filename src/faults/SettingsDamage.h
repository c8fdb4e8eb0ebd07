#pragma once
// A settings database damaged behind the program's back, as a failing disk might: zeros over
// the first page of a table's tree, counted in the file's header as another writer would count
// a change, so connections open on the file see it; and the page put back, as a repair would.
// For the scenario runner and the tests.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/db/SetUpSql.h"
#include "platform/text/BasicText.h"

namespace vb::faults {

// Where the first page of a table's tree lies in the file, and its length.
struct PagePlace {
    long long offset = 0;
    long long size = 0;
};

inline PagePlace rootPagePlace(const std::filesystem::path& file, const std::string& table) {
    const auto root =
        db::queryFirstValue(file, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
    const auto pageSize = db::queryFirstValue(file, "PRAGMA page_size");
    const long long page = root ? text::ValInt(*root) : 0;
    const long long size = pageSize ? text::ValInt(*pageSize) : 0;
    if (page < 1 || size < 512) throw std::runtime_error("no page of table " + table + " in " + file.string());
    return {(page - 1) * size, size};
}

// Writes `bytes` at `offset` and counts the change in the file's header; returns the bytes
// that were there.
inline std::string overwritePage(const std::filesystem::path& file, long long offset, const std::string& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    std::string before(bytes.size(), '\0');
    f.seekg(offset);
    f.read(before.data(), static_cast<std::streamsize>(before.size()));
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The change counter: four bytes, most significant first, at offset 24.
    unsigned char counter[4] = {};
    f.seekg(24);
    f.read(reinterpret_cast<char*>(counter), 4);
    int i = 3;
    while (i >= 0 && ++counter[i] == 0) --i;
    f.seekp(24);
    f.write(reinterpret_cast<const char*>(counter), 4);
    if (!f) throw std::runtime_error("cannot change " + file.string());
    return before;
}

// Zeros the table's first page; returns what it held, for a repair to put back.
inline std::string zeroRootPage(const std::filesystem::path& file, const std::string& table) {
    const PagePlace place = rootPagePlace(file, table);
    return overwritePage(file, place.offset, std::string(static_cast<std::size_t>(place.size), '\0'));
}

}  // namespace vb::faults
