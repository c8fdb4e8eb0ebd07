#pragma once
// Memorize, Clone and Clear of the author frame's bottom row, and the Olympus tab's six
// import-folder presets. They write only the controls bound to the current rows; the rows take
// the new values when their data controls next save them.
namespace vb::toolbox {

class ConfigurationWindow;

void WireProfileButtons(ConfigurationWindow& window);
void WireOlympusPresets(ConfigurationWindow& window);

}  // namespace vb::toolbox
