#pragma once
// What each FTP slot's server refused (ftp::Refuses* bits), kept for as long as the slot's
// server row is the one it was learnt under, across starts too: a small file of the
// installation folder holds one line a slot, "SLOT ROW BITS", the row written as a digest of
// its fields other than the password. No password, address or account name is written, and a
// file that cannot be read or written only makes the program learn again; one larger than
// five such lines, or damaged, is not believed and is written anew.
#include <cstdint>
#include <string>

#include "platform/fs/FileSystem.h"

namespace vb::transport {

inline constexpr const char* FtpRefusalsFile = "C:\\Norvane\\Voxbridge\\FtpRefusals.txt";

class FtpRefusals {
public:
    explicit FtpRefusals(fs::FileSystem& files) : files_(files) {}

    // What slot n's server is known to refuse under `row`; a slot whose row changed since
    // starts afresh. The slot's later remember calls are taken under that row.
    int known(int slot, std::uint64_t row);
    // What slot n's server is known to refuse now; written out when it changed.
    void remember(int slot, int refusals);

private:
    void load();
    bool parse(const std::string& text);
    void save();

    struct Slot {
        std::uint64_t row = 0;
        int refusals = 0;
    };
    fs::FileSystem& files_;
    bool loaded_ = false;
    Slot slots_[5];
};

}  // namespace vb::transport
