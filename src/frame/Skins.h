#pragma once
// The main window's skin list, the re-applying of the chosen skin on each activation and the
// step to the next skin on a double-click of either picture panel.
#include <string_view>

#include "frame/Program.h"

namespace vb::frame {

// Fills listFasciaImages with every plain file of the skin folder; a missing folder leaves it empty.
void ListSkins(Program& program);
// Selects the stored skin number and loads that picture into both panels; each step that
// cannot be done is skipped.
void ReapplySkin(Program& program);
// Steps to the next skin of the list (after the last, or past 255, back to the first), stores
// its number through the bound box and loads it into both panels.
void StepSkin(Program& program);

// Whether the file's first bytes are those of a picture the panels can show (BMP, GIF, JPEG,
// PNG, icon).
bool LooksLikePicture(std::string_view firstBytes);

}  // namespace vb::frame
