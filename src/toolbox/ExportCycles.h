#pragma once
// The two cycles the Toolbox's "^" buttons step a path's export format and WAV rate through,
// and which formats are converted to WAV (and so have a WAV rate to choose).
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vb::toolbox {

// ExportFormatCycle in its seven-code form (author export paths); the routing rows use only
// its first four codes.
inline constexpr std::array<std::string_view, 7> ExportFormatCycle = {"wav", "gN4", "kT7", "dss", "wma", "wm1", "RCA"};
inline constexpr std::size_t RoutingFormatCount = 4;
inline constexpr std::array<std::string_view, 6> WavModeCycle = {"8", "11", "12", "16", "22", "44"};

enum class FormatCycleForm { AuthorPath, RoutingRow };

// The code that follows `code` in the cycle; nothing when the text is not exactly one of the
// cycle's codes (case, blanks and leading zeros count), which leaves it as it is.
std::optional<std::string> NextExportFormat(std::string_view code, FormatCycleForm form);
std::optional<std::string> NextWavMode(std::string_view code);

// "wav" and "gN4": the formats whose dictations are converted to WAV at the path's rate.
bool IsConvertingFormat(std::string_view code);

}  // namespace vb::toolbox
