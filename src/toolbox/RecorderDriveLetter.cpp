/*
 * Checks a recorder drive letter and spreads it to what depends on it: the Sanyo folders in the
 * program state, the import folder boxes and the in-memory import paths. The browse button only
 * feeds the letter box, whose change rule then does this work.
 */
#include "toolbox/RecorderDriveLetter.h"

#include "platform/text/BasicText.h"
#include "toolbox/ToolboxMessages.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::toolbox {

bool IsRecorderDriveLetter(std::string_view t) {
    // Refuses an empty text too, so t[0] below is there to read.
    if (t.size() != 1) return false;
    const char c = t[0];
    return c == 'b' || c == 'B' || (c >= 'd' && c <= 'z') || (c >= 'D' && c <= 'Z');
}

void ApplyRecorderDriveLetter(frame::Program& program) {
    ConfigurationWindowB& b = settingsWindow(program);
    ui::TextBox& box = b.settings.txtDigitalRoamlinePath;
    const std::string letter = box.text();
    if (letter.empty()) return;
    if (!IsRecorderDriveLetter(letter)) {
        Warn(program, messages::InvalidRecorderPath);
        // Emptying the box can run this rule again; that nested call stops at the empty check
        // above, so there is no loop and no second warning.
        box.setText("");
        return;
    }

    frame::ProgramState& s = program.state;
    s.RecorderPath = letter;
    s.SanyoAlarmFolder = letter + ":\\VoiceRec\\Alarm";
    s.SanyoBusinessFolder = letter + ":\\VoiceRec\\Author01\\Business";
    s.SanyoLectureFolder = letter + ":\\VoiceRec\\Author01\\Lecture";
    s.SanyoOthersFolder = letter + ":\\VoiceRec\\Author01\\Others";

    auto& boxes = toolboxWindow(program).olympus.txtImportPath;
    for (ui::TextBox* path : boxes) {
        const std::string t = path->text();
        // Positions count from 1, so Mid(t, 2, 2) is the second and third character. With letter
        // "f", "d:\DSS_FLDA" becomes "f:\DSS_FLDA", while an empty box or a path without a drive
        // stays as it is.
        if (text::Mid(t, 2, 2) == ":\\") path->setText(letter + text::Mid(t, 2));
    }

    std::string* importPaths[5] = {&s.ImportPathA, &s.ImportPathB, &s.ImportPathC, &s.ImportPathD, &s.ImportPathE};
    if (s.RecorderBrand == "RCA") {
        // RCA takes fixed folders instead of the boxes: letter "f" gives f:\A to f:\D, and
        // ImportPathE keeps its value.
        for (int i = 0; i < 4; ++i) *importPaths[i] = letter + ":\\" + std::string(1, static_cast<char>('A' + i));
    } else {
        // Runs after the loop above, so the state receives the re-lettered paths.
        for (std::size_t i = 0; i < 5; ++i) *importPaths[i] = boxes[i]->text();
    }
}

void SetDriveLetterFromBrowsedFolder(frame::Program& program) {
    ConfigurationWindowB& b = settingsWindow(program);
    const std::string first = text::Left(b.browser.Dir1.path(), 1);
    if (first.empty()) {
        // No browsed folder: nothing to take.
    } else if (first == "a" || first == "A" || first == "c" || first == "C") {
        Warn(program, messages::InvalidRecorderPath);
    } else {
        // Any other character goes through the box's rule, which refuses all but a drive letter.
        b.settings.txtDigitalRoamlinePath.setText(first);
    }
    b.chrome.txtFocus.setFocus();
}

}  // namespace vb::toolbox
