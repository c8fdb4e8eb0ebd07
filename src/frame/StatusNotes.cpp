/*
 * Keeps one text per kind of note in the program state and rebuilds the panel's label from all of
 * them on a change.
 */
#include "frame/StatusNotes.h"

#include "frame/MainWindow.h"

namespace vb::frame {

void SetStatusNote(Program& program, StatusNote note, const std::string& text) {
    auto& notes = program.state.StatusNotes;
    // Lets a pass repeat its note without redrawing the label.
    if (StatusNoteText(program, note) == text) return;
    if (text.empty()) notes.erase(note);
    else notes[note] = text;
    std::string shown;
    for (const auto& [kind, line] : notes) shown += (shown.empty() ? "" : "\n") + line;
    // Without a main window the note is still kept in the state.
    if (MainWindow* w = findMainWindow(program)) {
        w->lblStatusNote.setCaption(shown);
        w->lblStatusNote.setVisible(!shown.empty());
    }
}

std::string StatusNoteText(const Program& program, StatusNote note) {
    const auto& notes = program.state.StatusNotes;
    auto it = notes.find(note);
    return it == notes.end() ? std::string() : it->second;
}

}  // namespace vb::frame
