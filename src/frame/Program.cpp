/*
 * Pairs each entry of Operations with its name in one table, and uses that table to find entries
 * left empty and to refuse an incomplete program. The subsystems fill in their entries and
 * register their controls first. RequireAssembled then gathers everything absent and throws once,
 * so a single message names it all.
 */
#include "frame/Program.h"

#include <iterator>
#include <stdexcept>
#include <utility>

namespace vb::frame {

namespace {
// The size check below counts rows but not which members they name, so each member needs exactly
// one row. It also relies on Operations holding no data but std::function<void()> members.
constexpr Operations::Entry Entries[] = {
    {"DetectRecorderDrive", &Operations::DetectRecorderDrive},
    {"PollRecorders", &Operations::PollRecorders},
    {"BlinkDisconnect", &Operations::BlinkDisconnect},
    {"ProcessPendingDictations", &Operations::ProcessPendingDictations},
    {"ForgetSkippedDictations", &Operations::ForgetSkippedDictations},
    {"SweepFailedPendingDictations", &Operations::SweepFailedPendingDictations},
    {"PurgeExpiredBackups", &Operations::PurgeExpiredBackups},
    {"RemoveCrashLeftovers", &Operations::RemoveCrashLeftovers},
    {"TransportPendingDictations", &Operations::TransportPendingDictations},
    {"DispatchFtp", &Operations::DispatchFtp},
    {"ImportOldDatabase", &Operations::ImportOldDatabase},
    {"InitializeSettingsAndFolders", &Operations::InitializeSettingsAndFolders},
    {"ApplyRecorderDriveLetter", &Operations::ApplyRecorderDriveLetter},
};
// An entry added to Operations is added here too, or this fails to build.
static_assert(sizeof(Operations) == std::size(Entries) * sizeof(std::function<void()>));
}  // namespace

std::span<const Operations::Entry> Operations::entries() { return Entries; }

std::vector<std::string> Operations::empty() const {
    std::vector<std::string> out;
    for (const auto& e : Entries)
        if (!(this->*e.op)) out.emplace_back(e.name);
    return out;
}

void RequireAssembled(const Program& program) {
    std::vector<std::string> missing = program.ops.empty();
    if (!program.toolbox) missing.emplace_back("the Toolbox's controls");
    if (!program.monitor) missing.emplace_back("the Activity Monitor's controls");
    if (missing.empty()) return;
    std::string what = "the program was put together without";
    // The first name follows a space and later ones a comma: "without PollRecorders, the Toolbox's
    // controls".
    for (std::size_t i = 0; i < missing.size(); ++i) what += (i ? ", " : " ") + missing[i];
    throw std::logic_error(what);
}

}  // namespace vb::frame
