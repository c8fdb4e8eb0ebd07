/*
 * Runs the start from the form's own load event. startUp takes the instance lock, reads the
 * version, loads the main window and only then starts both timers. One timer turns the progress
 * bar; the other, or the logo's double-click, calls handOver, which hides this form and shows the
 * main window.
 */
#include "frame/SplashWindow.h"

#include <exception>
#include <stdexcept>

#include "frame/Installation.h"
#include "frame/MainWindow.h"
#include "frame/StartUpFailure.h"

namespace vb::frame {

namespace {
constexpr ui::Color LightYellow = ui::rgb(255, 255, 192);
constexpr ui::Color Blue = ui::rgb(0, 0, 255);
constexpr int CancelClose = 2;
}  // namespace

SplashWindow::SplashWindow(ui::Application& app, Program& program) : ui::Form(app, "frmInitSplash"), program_(program) {
    designSettings();
    onLoad = [this] { startUp(); };
    // Refuses the unload whatever its reason, since the lock is a member and would go with the
    // form.
    onQueryUnload = [](int& cancel, ui::UnloadReason) { cancel = CancelClose; };
    onMouseMove = [this](int, int, int, int) { this->app().setMousePointer(ui::MousePointer::Hourglass); };
    picIcon.onMouseMove = [this](int, int, int, int) { this->app().setMousePointer(ui::MousePointer::Arrow); };
    picIcon.onDblClick = [this] { handOver(); };
    tmrProgressBar.onTimer = [this] { animationStep(); };
    tmrStartupDelay.onTimer = [this] { handOver(); };
}

void SplashWindow::designSettings() {
    setCaption("Voxbridge");
    setFrame({.minButton = false, .maxButton = false, .controlBox = true, .movable = false});
    move({0, 0, 6990, 4695});
    picIcon.setPicture(LogoPicture);
    frameStartUpProcessing.setBordered(false);
    frameStartUpProcessing.setBackColor(LightYellow);
    ProgressBar1.setRange(0, 10);
    lblStartupMessage.setCaption("Loading data...");
    lblStartupMessage.setForeColor(Blue);
    lblStartupMessage.setAlignment(ui::Alignment::Center);
    shapeProgressBorder.setBorderColor(Blue);
    lblVersion.setCaption("Version:");
    lblVersion.setWordWrap(true);
    lblVersion.setAlignment(ui::Alignment::Right);
    lblCredit.setCaption("Built with open audio, database and window libraries.");
    lblNotice1.setCaption("This program is protected by copyright law.");
    lblNotice2.setCaption("Unauthorised copying or distribution is prohibited.");
    dataSetup.setVisible(false);
}

void SplashWindow::startUp() {
    ProgramState& s = program_.state;
    // Taken before the database or the main window is touched, so a second instance stops here
    // having used neither; endProgram does not return.
    if (!lock_.acquire()) {
        s.MsgBoxAnswer = app().dialogs().msgBox(RunningText, ui::Buttons::OK, ui::Icon::Information, RunningTitle);
        app().endProgram();
    }
    readVersion();
    lblVersion.setCaption("Version:  " + s.VersionText);
    centre();
    // Comes after readVersion, which ends the program on a failure, and before the timers, so the
    // 5000 ms do not start until the main window has loaded.
    mainWindow(program_).load();
    s.Import.ProgressCount = 0;
    app().setMousePointer(ui::MousePointer::Hourglass);
    tmrProgressBar.setEnabled(true);
    tmrStartupDelay.setEnabled(true);
}

// Without a revision row the settings database is not whole: nothing may run on it.
void SplashWindow::readVersion() {
    try {
        dataSetup.setDatabaseName(folders::SettingsDatabase);
        dataSetup.setRecordSource("RevisionInfo");
        dataSetup.refresh();
        db::Value revision = dataSetup.field("Revision");
        // Caught just below, so a missing revision ends the start the same way as a database
        // failure.
        if (db::isNull(revision)) throw std::runtime_error("the revision of the settings database is not set");
        // A revision of 7 gives "02.13.10.XN   7".
        program_.state.VersionText = std::string(VersionPrefix) + "   " + db::asText(revision);
    } catch (const std::exception& e) {
        EndStartUp(program_, e.what());
    }
}

void SplashWindow::animationStep() {
    ProgramState& s = program_.state;
    tmrProgressBar.setEnabled(false);
    // Runs 0 to 10, the bar's range, then starts over: 10 becomes 11 and is set to 0.
    if (++s.Import.ProgressCount > 10) s.Import.ProgressCount = 0;
    ProgressBar1.setValue(s.Import.ProgressCount);
    tmrProgressBar.setEnabled(true);
}

void SplashWindow::handOver() {
    app().setMousePointer(ui::MousePointer::Arrow);
    // Both timers stop here; after an early double-click the delay would otherwise fire and hand
    // over a second time.
    tmrStartupDelay.setEnabled(false);
    tmrProgressBar.setEnabled(false);
    hide();
    mainWindow(program_).show();
}

}  // namespace vb::frame
