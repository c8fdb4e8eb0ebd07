#include "transport/FtpRefusals.h"

#include <optional>
#include <sstream>
#include <string>

#include "platform/ftp/FtpEngine.h"

namespace vb::transport {

namespace {

bool isSlot(int slot) { return slot >= 1 && slot <= 5; }

// Every bit a server can be known to refuse.
constexpr int kAllRefusals =
    ftp::RefusesRename | ftp::RefusesDelete | ftp::RefusesDotNames | ftp::RefusesTemporaries | ftp::RefusesStores;
// The longest a refusals file can be: five lines of "SLOT ROW BITS", the row at most 16 hex
// digits and the bits at most 10 digits, each with its line end.
constexpr std::uint64_t kMostBytes = 5 * (1 + 1 + 16 + 1 + 10 + 2);

}  // namespace

// A refusals file is a line a slot and never more: one longer than the five lines can be, or
// with a line that is not a slot's, is not believed (nothing of it is read into memory when it
// is too long) and is written anew.
void FtpRefusals::load() {
    loaded_ = true;
    const auto length = files_.fileLength(FtpRefusalsFile);
    if (!length) return;
    std::optional<std::string> text;
    if (*length <= kMostBytes) text = files_.readWholeFile(FtpRefusalsFile);
    if (!text || text->size() > kMostBytes || !parse(*text)) {
        for (Slot& s : slots_) s = Slot{};
        save();
    }
}

bool FtpRefusals::parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool seen[5] = {};
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream words(line);
        int slot = 0, refusals = 0;
        std::uint64_t row = 0;
        std::string rest;
        if (!(words >> slot >> std::hex >> row >> std::dec >> refusals) || (words >> rest) || !isSlot(slot) ||
            seen[slot - 1] || refusals < 0 || refusals > kAllRefusals)
            return false;
        seen[slot - 1] = true;
        slots_[slot - 1] = Slot{row, refusals};
    }
    return true;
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
