#pragma once
// Standing notes in the main window's status panel: what keeps dictations waiting while the
// status itself reads as usual. Each kind of note holds one text and is said there for as long
// as it stands, never again in a box at every pass; the panel shows the notes that stand, one
// a line.
#include <string>

#include "frame/Program.h"

namespace vb::frame {

// Sets the note of that kind; an empty text takes it away.
void SetStatusNote(Program& program, StatusNote note, const std::string& text);
std::string StatusNoteText(const Program& program, StatusNote note);

}  // namespace vb::frame
