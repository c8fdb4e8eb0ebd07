#pragma once
// The export paths' format and WAV rate boxes on frmConfiguration (the author's default and
// query export paths, the routing rows of the Grundig Paths tab): the "^" buttons that step
// them, the WAV controls that follow the format, and the defaults of emptied path names.
#include <string_view>

namespace vb::toolbox {

class ConfigurationWindow;

enum class WavControls { Enable, Disable, Leave };

// Which path a format belongs to: query path 1 follows an older rule than paths 2 and 3.
enum class ExportPathKind { Default, FirstQuery, OtherQuery, Routing };

// What a change of a path's format box does to its WAV box and button.
WavControls WavControlsOnFormatChange(ExportPathKind kind, std::string_view format, bool queryChecked);
// What a format button does to them after it stepped the format.
WavControls WavControlsAfterFormatStep(ExportPathKind kind, std::string_view format, bool queryChecked);

// Texts an emptied box takes at once.
inline constexpr const char* DefaultExportPath = "c:\\Quentara\\Typistry\\Files\\InQueue";
inline constexpr const char* DefaultExportPathName = "Typistry";
inline constexpr const char* OptionalExportPathNames[3] = {"OptPath1", "OptPath2", "OptPath3"};

void WireExportPathRules(ConfigurationWindow& window);

}  // namespace vb::toolbox
