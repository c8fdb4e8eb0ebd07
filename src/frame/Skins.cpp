/*
 * Fills the skin list from the skin folder and puts the chosen picture on both panels. The number
 * runs from 1, 0 meaning no skin; it lives in FasciaImageIndex and in a text box. ReapplySkin
 * reads it from the box, StepSkin writes it there, and both finish in loadSelected, which works
 * from the list's selection.
 */
#include "frame/Skins.h"

#include "frame/MainWindow.h"
#include "platform/text/BasicText.h"

namespace vb::frame {

namespace {
constexpr int HighestSkinNumber = 255;

// A file that is no picture leaves the panel as it is.
void loadPicture(Program& program, ui::Image& panel, const std::string& file) {
    auto bytes = program.files.readWholeFile(file);
    if (bytes && LooksLikePicture(*bytes)) panel.setPicture(file);
}

void loadSelected(Program& program, MainWindow& w) {
    int selected = w.listFasciaImages.listIndex();
    if (selected < 0) return;
    std::string file = std::string(folders::FasciaFolder) + w.listFasciaImages.list(selected);
    loadPicture(program, w.ImageFasciaA, file);
    loadPicture(program, w.ImageFasciaB, file);
}
}  // namespace

bool LooksLikePicture(std::string_view b) {
    auto starts = [b](std::string_view sig) { return b.substr(0, sig.size()) == sig; };
    // A file shorter than a signature matches none. The icon's signature starts with a zero byte,
    // so its length is given: taken as a plain literal it would be empty and match every file.
    return starts("BM") || starts("GIF87a") || starts("GIF89a") || starts("\xFF\xD8\xFF") ||
           starts("\x89PNG\r\n\x1A\n") || starts(std::string_view("\0\0\1\0", 4));
}

void ListSkins(Program& program) {
    MainWindow& w = mainWindow(program);
    w.listFasciaImages.clear();
    auto names = program.files.listFiles(folders::FasciaFolder, "*.*");
    if (!names) return;
    for (const auto& name : *names) {
        program.state.FasciaFileName = name;
        w.listFasciaImages.addItem(name);
    }
}

void ReapplySkin(Program& program) {
    MainWindow& w = mainWindow(program);
    ProgramState& s = program.state;
    long long number = text::RoundHalfEven(text::Val(w.txtFasciaImagePointer.text()));
    // A number out of range, such as 300, leaves the index already held in force.
    if (number >= 0 && number <= HighestSkinNumber) s.FasciaImageIndex = static_cast<int>(number);

    // 0 clears the selection, so loadSelected leaves the panels alone; a number past the list's
    // end keeps the present selection.
    if (s.FasciaImageIndex == 0) w.listFasciaImages.setListIndex(-1);
    else if (s.FasciaImageIndex <= w.listFasciaImages.listCount())
        w.listFasciaImages.setListIndex(s.FasciaImageIndex - 1);
    loadSelected(program, w);
}

void StepSkin(Program& program) {
    MainWindow& w = mainWindow(program);
    ProgramState& s = program.state;
    const int count = w.listFasciaImages.listCount();
    if (count == 0) return;
    int next = s.FasciaImageIndex + 1;
    // With 3 skins, 3 gives 4 and wraps to 1, as does an index left over from a longer list.
    if (next > count || next > HighestSkinNumber) next = 1;
    s.FasciaImageIndex = next;
    w.listFasciaImages.setListIndex(next - 1);
    w.txtFasciaImagePointer.setText(text::Str(next));
    loadSelected(program, w);
}

}  // namespace vb::frame
