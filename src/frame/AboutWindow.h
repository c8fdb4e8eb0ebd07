#pragma once
// frmAbout: what the program does and which version runs. It opens from the main window's
// About entry, which hands the screen over to it; its Close entry unloads it and hands the
// screen back. It is the one window that is loaded anew at each opening.
#include "frame/Program.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"

namespace vb::frame {

inline constexpr const char* AboutDescriptionText =
    "Automatically extracts dictation files from digital recorders and transfers them to a local or network path.";

class AboutWindow : public ui::Form {
public:
    static constexpr const char* Name = "frmAbout";

    AboutWindow(ui::Application& app, Program& program);

    ui::Menu& mnuClose = add<ui::Menu>("mnuClose", "Close");
    ui::Menu& mnuSystemInfo = add<ui::Menu>("mnuSystemInfo", "&System Info");
    ui::PictureBox& picIcon = add<ui::PictureBox>("picIcon", {120, 120, 2445, 660});
    // Centred under the logo: at the window's left edge its first letter would touch it.
    ui::Label& lblByQuentaraCorporation = add<ui::Label>("lblByQuentaraCorporation", {120, 800, 2445, 255});
    ui::Label& lblAboutDescription = add<ui::Label>("lblAboutDescription", {1560, 1320, 4215, 525});
    ui::Line& Line1 = add<ui::Line>("Line1", 240, 1920, 7080, 1920);
    ui::Label& lblEULA = add<ui::Label>("lblEULA", {240, 2040, 6735, 1095});
    ui::Label& lblRights = add<ui::Label>("lblRights", {240, 3240, 1935, 705});
    ui::Label& lblVersion = add<ui::Label>("lblVersion", {5880, 3240, 1335, 615});

private:
    // Every load starts from these, so nothing of an earlier opening survives.
    void designSettings();
    void close();

    Program& program_;
};

}  // namespace vb::frame
