#pragma once
// The main window's skin list and the re-applying of the chosen skin on each activation.
#include "frame/Program.h"

namespace vb::frame {

// Fills listFasciaImages with every plain file of the skin folder; a missing folder leaves it empty.
void ListSkins(Program& program);
// Selects the stored skin number and loads that picture into both panels; each step that
// cannot be done is skipped.
void ReapplySkin(Program& program);

}  // namespace vb::frame
