#pragma once
// frmMain: the status window. It carries the status display, the Toolbox button, the menus,
// the timers that drive polling, the FTP dispatch and the running light, and the hidden lists,
// boxes and data controls that the other subsystems work through. Panels owned by other
// subsystems (frameFtp, frameQuery) are here under their names; those subsystems add their
// own controls into them when they register.
#include "frame/Program.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/FileControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Timer.h"

namespace vb::frame {

class MainWindow : public ui::Form {
public:
    static constexpr const char* Name = "frmMain";
    static constexpr int DesignWidth = 9240;
    static constexpr int DesignHeight = 6780;
    static constexpr int StatusPanelHeight = 2740;

    MainWindow(ui::Application& app, Program& program);

    // Menus, in their order on the bar.
    ui::Menu& mnuCloseFtpTransport = add<ui::Menu>("mnuCloseFtpTransport", "Close");
    ui::Menu& mnuFile = add<ui::Menu>("mnuFile", "File");
    ui::Menu& mnuFtpTransport = add<ui::Menu>("mnuFtpTransport", "Manual Ftp Transport", &mnuFile);
    ui::Menu& mnuFtpSeparator = add<ui::Menu>("mnuFtpSeparator", "-", &mnuFile);
    ui::Menu& mnuAbout = add<ui::Menu>("mnuAbout", "About", &mnuFile);
    ui::Menu& mnuExitSeparator = add<ui::Menu>("mnuExitSeparator", "-", &mnuFile);
    ui::Menu& mnuExit = add<ui::Menu>("mnuExit", "Exit", &mnuFile);
    ui::Menu& mnuActivity = add<ui::Menu>("mnuActivity", "Activity Monitor");

    // The status panel. It and the demographics panel reach down to the window's bottom edge
    // once the load has cut the window to StatusPanelHeight, whatever the menu bar above them
    // takes, so nothing of the window shows below them.
    ui::Frame& frameMessage = add<ui::Frame>("frameMessage", {0, 0, 9255, StatusPanelHeight});
    ui::Image& ImageFasciaA = addIn<ui::Image>(frameMessage, "ImageFasciaA", {0, 0, 9255, StatusPanelHeight});
    ui::Frame& frameProgress = addIn<ui::Frame>(frameMessage, "frameProgress", {240, 240, 8775, 825});
    ui::ProgressBar& progressBarImportingJobs =
        addIn<ui::ProgressBar>(frameProgress, "progressBarImportingJobs", {240, 120, 8295, 255});
    ui::Label& lblProgress = addIn<ui::Label>(frameProgress, "lblProgress", {300, 480, 8175, 255});
    ui::Shape& shapeRunning = addIn<ui::Shape>(frameMessage, "shapeRunning", {1440, 1380, 135, 375});
    ui::Shape& shapeMessage = addIn<ui::Shape>(frameMessage, "shapeMessage", {1680, 1320, 1935, 495});
    ui::Label& lblShapeMessage = addIn<ui::Label>(frameMessage, "lblShapeMessage", {1560, 1380, 2175, 375});
    ui::CommandButton& cmdToolbox = addIn<ui::CommandButton>(frameMessage, "cmdToolbox", {240, 1220, 1020, 680});
    ui::PictureBox& picIcon = addIn<ui::PictureBox>(frameMessage, "picIcon", {6560, 1200, 2445, 660});
    ui::Label& lblTransportFault = addIn<ui::Label>(frameMessage, "lblTransportFault", {3840, 1440, 2600, 255});
    // Why a window asked for during a polling run did not open (HandOver.h).
    ui::Label& lblNotOpened = addIn<ui::Label>(frameMessage, "lblNotOpened", {3840, 1080, 2600, 345});
    // What keeps dictations waiting while the status reads as usual (StatusNotes.h).
    ui::Label& lblStatusNote = addIn<ui::Label>(frameMessage, "lblStatusNote", {240, 1980, 8775, 700});
    ui::TextBox& txtSpare = add<ui::TextBox>("txtSpare", {120, 6300, 375, 285});

    // The demographics panel (its controls belong to the processing subsystem).
    ui::Frame& frameQuery = add<ui::Frame>("frameQuery", {0, 0, 9255, StatusPanelHeight});
    ui::Image& ImageFasciaB = addIn<ui::Image>(frameQuery, "ImageFasciaB", {0, 0, 9255, StatusPanelHeight});
    ui::Shape& shapeSending = addIn<ui::Shape>(frameQuery, "shapeSending", {7320, 1560, 1455, 375});
    ui::Label& lblSending = addIn<ui::Label>(frameQuery, "lblSending", {7440, 1620, 1215, 255});
    ui::TextBox& txtSystemID = addIn<ui::TextBox>(frameQuery, "txtSystemID", {120, 1680, 855, 285});
    ui::TextBox& txtAuthorID = addIn<ui::TextBox>(frameQuery, "txtAuthorID", {1080, 1680, 855, 285});
    ui::TextBox& txtDepartment = addIn<ui::TextBox>(frameQuery, "txtDepartment", {2040, 1680, 855, 285});

    // The FTP screen's panel (its controls belong to the transport subsystem).
    ui::Frame& frameFtp = add<ui::Frame>("frameFtp", {240, 4200, 8775, 2295});
    ui::ComboBox& comboFtpServerNames = addIn<ui::ComboBox>(frameFtp, "comboFtpServerNames", {240, 240, 3015, 315});

    // Hidden helpers.
    ui::Frame& frameSupport = add<ui::Frame>("frameSupport", {0, 2880, 9255, 3615});
    ui::ListBox& listFasciaImages = addIn<ui::ListBox>(frameSupport, "listFasciaImages", {120, 240, 2055, 450});
    ui::TextBox& txtFasciaImagePointer =
        addIn<ui::TextBox>(frameSupport, "txtFasciaImagePointer", {2280, 240, 735, 285});
    ui::TextBox& txtFtpServerSelection =
        addIn<ui::TextBox>(frameSupport, "txtFtpServerSelection", {3120, 240, 735, 285});
    ui::Shape& shapeTransportStatusLed =
        addIn<ui::Shape>(frameSupport, "shapeTransportStatusLed", {3960, 240, 255, 255});
    ui::TextBox& txtTransportSkipOrTry =
        addIn<ui::TextBox>(frameSupport, "txtTransportSkipOrTry", {4320, 240, 735, 285});
    ui::FileListBox& FileListJobsDigitalRoamline =
        addIn<ui::FileListBox>(frameSupport, "FileListJobsDigitalRoamline", {120, 840, 1215, 450});
    ui::FileListBox& FileListJobsOlympus =
        addIn<ui::FileListBox>(frameSupport, "FileListJobsOlympus", {1440, 840, 1215, 450});
    ui::FileListBox& FileListJobsSanyoBuffer =
        addIn<ui::FileListBox>(frameSupport, "FileListJobsSanyoBuffer", {2760, 840, 1215, 450});
    ui::FileListBox& FileListJobsSanyoAlarm =
        addIn<ui::FileListBox>(frameSupport, "FileListJobsSanyoAlarm", {4080, 840, 1215, 450});
    ui::FileListBox& FileListJobsSanyoBusiness =
        addIn<ui::FileListBox>(frameSupport, "FileListJobsSanyoBusiness", {5400, 840, 1215, 450});
    ui::FileListBox& FileListJobsSanyoLecture =
        addIn<ui::FileListBox>(frameSupport, "FileListJobsSanyoLecture", {6720, 840, 1215, 450});
    ui::FileListBox& FileListJobsSanyoOthers =
        addIn<ui::FileListBox>(frameSupport, "FileListJobsSanyoOthers", {8040, 840, 1095, 450});
    ui::FileListBox& FileListPendingProcessing =
        addIn<ui::FileListBox>(frameSupport, "FileListPendingProcessing", {120, 1440, 1215, 450});
    ui::FileListBox& FileListPendingTransport =
        addIn<ui::FileListBox>(frameSupport, "FileListPendingTransport", {1440, 1440, 1215, 450});
    ui::FileListBox& FileListJobsRCA = addIn<ui::FileListBox>(frameSupport, "FileListJobsRCA", {2760, 1440, 1215, 450});
    ui::DriveListBox& CurrentDriveLetters =
        addIn<ui::DriveListBox>(frameSupport, "CurrentDriveLetters", {4080, 1440, 1215, 315});
    ui::Data& dataSettings = addIn<ui::Data>(frameSupport, "dataSettings", {120, 2040, 2415, 345});
    ui::Data& dataAuthors = addIn<ui::Data>(frameSupport, "dataAuthors", {2640, 2040, 2415, 345});
    ui::Data& dataFtpSettings = addIn<ui::Data>(frameSupport, "dataFtpSettings", {5160, 2040, 2415, 345});

    // Timers.
    ui::Timer& tmrImportFiles = add<ui::Timer>("tmrImportFiles", 500);
    ui::Timer& tmrDisconnect = add<ui::Timer>("tmrDisconnect", 500);
    ui::Timer& tmrProgressBarBlinkRate = add<ui::Timer>("tmrProgressBarBlinkRate", 750, true);
    ui::Timer& tmrFtpTransport = add<ui::Timer>("tmrFtpTransport", 5000);
    ui::Timer& tmrFtpUpload = add<ui::Timer>("tmrFtpUpload", 55);

private:
    void designSettings();
    void wireHandlers();
    void onActivation();
    void onWindowResize();
    void onRunningLightTick();

    Program& program_;
};

// The program's main window; throws std::out_of_range when the program has none.
inline MainWindow& mainWindow(const Program& program) { return program.window<MainWindow>(); }
// Or nullptr, for the subsystems that add their controls into it when there is one.
inline MainWindow* findMainWindow(const Program& program) { return program.app.find<MainWindow>(); }

}  // namespace vb::frame
