#pragma once
// The eight Toolbox tabs by index, as both windows' strips number them.
#include <array>

namespace vb::toolbox {

enum ToolboxTab : int {
    TabAuthors = 1,
    TabSettings = 2,
    TabGrundigPaths = 3,
    TabGrundigData = 4,
    TabOlympus = 5,
    TabSanyo = 6,
    TabPhilips = 7,
    TabRca = 8,
};

inline constexpr std::array<const char*, 8> ToolboxTabCaptions = {
    "&Authors", "&Settings", "&Grundig Paths", "Grundig &Data", "&Olympus", "San&yo", "&Philips", "&RCA"};

}  // namespace vb::toolbox
