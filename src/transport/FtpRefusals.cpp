#include "transport/FtpRefusals.h"

#include <sstream>

namespace vb::transport {

namespace {

bool isSlot(int slot) { return slot >= 1 && slot <= 5; }

}  // namespace

void FtpRefusals::load() {
    loaded_ = true;
    const auto text = files_.readWholeFile(FtpRefusalsFile);
    if (!text) return;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int slot = 0, refusals = 0;
        std::uint64_t row = 0;
        if (words >> slot >> std::hex >> row >> std::dec >> refusals && isSlot(slot) && refusals >= 0)
            slots_[slot - 1] = Slot{row, refusals};
    }
}

void FtpRefusals::save() {
    std::ostringstream out;
    for (int n = 1; n <= 5; ++n)
        if (slots_[n - 1].refusals != 0)
            out << n << ' ' << std::hex << slots_[n - 1].row << std::dec << ' ' << slots_[n - 1].refusals << "\r\n";
    const std::string text = out.str();
    if (text.empty() && !files_.fileExists(FtpRefusalsFile)) return;
    files_.writeWholeFile(FtpRefusalsFile, text);
}

int FtpRefusals::known(int slot, std::uint64_t row) {
    if (!isSlot(slot)) return 0;
    if (!loaded_) load();
    Slot& s = slots_[slot - 1];
    if (s.row != row) {
        const bool forgotten = s.refusals != 0;
        s = Slot{row, 0};
        if (forgotten) save();
    }
    return s.refusals;
}

void FtpRefusals::remember(int slot, int refusals) {
    if (!isSlot(slot)) return;
    if (!loaded_) load();
    Slot& s = slots_[slot - 1];
    if (s.refusals == refusals) return;
    s.refusals = refusals;
    save();
}

}  // namespace vb::transport
