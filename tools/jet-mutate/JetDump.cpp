// Prints what the older-database reader gives of a file: every table it reads whole, and
// for each it refuses, the table's name and the reader's message.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/db/Error.h"
#include "support/OldDump.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: jet-dump FILE\n");
        return 2;
    }
    std::string out;
    try {
        auto old = vb::db::OldDatabase::open(argv[1]);
        for (const std::string& table : old->tables()) {
            try {
                out += vb::test::dumpOldTable(*old, table);
            } catch (const vb::db::Error& e) {
                out += "table \"" + table + "\" refused: " + e.what() + "\n";
            }
        }
    } catch (const vb::db::Error& e) {
        out += std::string("file refused: ") + e.what() + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
