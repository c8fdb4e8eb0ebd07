/*
 * Looks a code up in a fixed list and returns its successor, wrapping at the end; an unknown code
 * gives nothing.
 */
#include "toolbox/ExportCycles.h"

#include <algorithm>

namespace vb::toolbox {

namespace {
template <class Codes>
std::optional<std::string> following(const Codes& codes, std::size_t count, std::string_view code) {
    // Codes past count are unknown here: with count 4, "dss" is last and wraps to "wav", and "wma"
    // gives nothing; with 7, "dss" leads to "wma".
    const auto end = codes.begin() + static_cast<std::ptrdiff_t>(count);
    const auto at = std::find(codes.begin(), end, code);
    if (at == end) return std::nullopt;
    const auto next = at + 1 == end ? codes.begin() : at + 1;
    return std::string(*next);
}
}  // namespace

std::optional<std::string> NextExportFormat(std::string_view code, FormatCycleForm form) {
    const std::size_t count = form == FormatCycleForm::RoutingRow ? RoutingFormatCount : ExportFormatCycle.size();
    return following(ExportFormatCycle, count, code);
}

std::optional<std::string> NextWavMode(std::string_view code) {
    return following(WavModeCycle, WavModeCycle.size(), code);
}

bool IsConvertingFormat(std::string_view code) { return code == "wav" || code == "gN4"; }

}  // namespace vb::toolbox
