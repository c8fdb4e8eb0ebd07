#pragma once
// frmInitSplash: the start-up window. Its load refuses a second instance, builds the version
// text, loads the main window (whose load does the start-up work) and starts the splash's
// timers; 5000 ms later, or at a double-click on the logo, it hands over to the main window.
// It is never closed, and it holds the single-instance lock for the whole run.
#include <memory>

#include "frame/Program.h"
#include "platform/system/InstanceLock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

namespace vb::frame {

inline constexpr const char* RunningTitle = "Voxbridge - Running";
// The four sentences of the refusal, with their line breaks as the program has always shown them.
inline constexpr const char* RunningText =
    "The Voxbridge can not be started because Windows reports that it is already running\n\r\r"
    "If you see the Voxbridge in the task bar, click on it to view it\n\r\r"
    "If it is not in the task bar, press CTRL-ALT-DEL, click Task Manager, click Applications, and if the "
    "Norvane_Voxbridge_Project status is\n\r"
    "'Not Responding', then select it and click End Task.  Then exit the Task Manager and restart the Voxbridge";
inline constexpr const char* VersionPrefix = "02.13.10.XN";

class SplashWindow : public ui::Form {
public:
    SplashWindow(ui::Application& app, Program& program);

    ui::Frame& frameStartUpProcessing = add<ui::Frame>("frameStartUpProcessing", {1215, 1580, 4455, 840});
    ui::ProgressBar& ProgressBar1 =
        addIn<ui::ProgressBar>(frameStartUpProcessing, "ProgressBar1", {240, 120, 3975, 255});
    ui::Label& lblStartupMessage = addIn<ui::Label>(frameStartUpProcessing, "lblStartupMessage", {240, 480, 3975, 255});
    ui::Shape& shapeProgressBorder = add<ui::Shape>("shapeProgressBorder", {1200, 1565, 4485, 870});
    ui::PictureBox& picIcon = add<ui::PictureBox>("picIcon", {120, 120, 2445, 660});
    ui::Label& lblVersion = add<ui::Label>("lblVersion", {3960, 3480, 2880, 495});
    ui::Label& lblCredit = add<ui::Label>("lblCredit", {120, 2640, 6735, 255});
    ui::Label& lblNotice1 = add<ui::Label>("lblNotice1", {120, 2940, 6735, 255});
    ui::Label& lblNotice2 = add<ui::Label>("lblNotice2", {120, 3240, 3735, 495});
    ui::Data& dataSetup = add<ui::Data>("dataSetup", {120, 3960, 2415, 345});
    ui::Timer& tmrProgressBar = add<ui::Timer>("tmrProgressBar", 500);
    ui::Timer& tmrStartupDelay = add<ui::Timer>("tmrStartupDelay", 5000);

    // Lets the lock go before the program ends.
    void releaseInstanceLock() { lock_.release(); }

private:
    void designSettings();
    void startUp();
    void readVersion();
    void animationStep();
    void handOver();

    Program& program_;
    sys::InstanceLock lock_;
};

}  // namespace vb::frame
