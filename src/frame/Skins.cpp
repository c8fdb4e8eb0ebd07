#include "frame/Skins.h"

#include "frame/MainWindow.h"
#include "platform/text/BasicText.h"

namespace vb::frame {

namespace {
MainWindow& mainWindow(Program& program) { return dynamic_cast<MainWindow&>(program.form("frmMain")); }

void loadPicture(Program& program, ui::Image& panel, const std::string& file) {
    if (program.files.fileExists(file)) panel.setPicture(file);
}
}  // namespace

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
    if (number >= 0 && number <= 255) s.FasciaImageIndex = static_cast<int>(number);

    if (s.FasciaImageIndex == 0)
        w.listFasciaImages.setListIndex(-1);
    else if (s.FasciaImageIndex <= w.listFasciaImages.listCount())
        w.listFasciaImages.setListIndex(s.FasciaImageIndex - 1);

    int selected = w.listFasciaImages.listIndex();
    if (selected < 0) return;
    std::string file = std::string(folders::FasciaFolder) + w.listFasciaImages.list(selected);
    loadPicture(program, w.ImageFasciaA, file);
    loadPicture(program, w.ImageFasciaB, file);
}

}  // namespace vb::frame
