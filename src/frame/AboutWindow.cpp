/*
 * Fills in the About box and, when it closes, undoes what the take-over in HandOver.cpp did: that
 * hid the main window, stopped its polling and blinker timers and recorded this window as the
 * holder. The menu entry and a window manager's close request both end in close(), the one path
 * that gives the screen back.
 */
#include "frame/AboutWindow.h"

#include "frame/HandOver.h"
#include "frame/Installation.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"

namespace vb::frame {

namespace {
constexpr ui::Color Blue = ui::rgb(0, 0, 255);
constexpr ui::Color Black = ui::rgb(0, 0, 0);
constexpr ui::Color Grey = ui::rgb(192, 192, 192);
}  // namespace

AboutWindow::AboutWindow(ui::Application& app, Program& program) : ui::Form(app, Name), program_(program) {
    designSettings();
    onLoad = [this] {
        designSettings();
        // Has to follow designSettings(), which puts the bare "Version:" back.
        lblVersion.setCaption("Version " + program_.state.VersionText);
        centre();
    };
    onActivate = [this] { setTopMost(true); };
    // The box has no close box of its own; a window manager's close request hands back as
    // Close does, so the main window is never left hidden.
    onQueryUnload = [this](int& cancel, ui::UnloadReason reason) {
        // An unload for any other reason goes through uncancelled and without the hand-back.
        if (reason != ui::UnloadReason::UserClose) return;
        cancel = 1;
        close();
    };
    mnuClose.onClick = [this] { close(); };
}

void AboutWindow::designSettings() {
    setCaption("Voxbridge - About");
    // Fixed, no buttons at all, and it stays where it opens.
    setFrame({.minButton = false, .maxButton = false, .controlBox = false, .movable = false});
    // Only the size changes here; on a load, centre() sets the position afterwards.
    move({left(), top(), 7335, 3975});
    mnuSystemInfo.setVisible(false);  // no system information program to start here
    picIcon.setBackColor(Grey);
    picIcon.setPicture(LogoPicture);
    lblByQuentaraCorporation.setCaption("by Quentara Corporation");
    lblByQuentaraCorporation.setForeColor(Blue);
    lblByQuentaraCorporation.setAlignment(ui::Alignment::Center);
    lblAboutDescription.setCaption(AboutDescriptionText);
    lblAboutDescription.setForeColor(Black);
    lblAboutDescription.setAlignment(ui::Alignment::Center);
    lblAboutDescription.setWordWrap(true);
    Line1.setBorderColor(Blue);
    lblEULA.setCaption(
        "This program is licensed to you under the terms of the end-user licence agreement in the file "
        "License.rtf in the installation folder C:\\Norvane\\Voxbridge. Using the program means accepting "
        "that agreement.");
    lblEULA.setWordWrap(true);
    lblRights.setCaption("Copyright Quentara Corp. All rights reserved.");
    lblRights.setWordWrap(true);
    lblVersion.setCaption("Version:");
    lblVersion.setWordWrap(true);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&lblByQuentaraCorporation, &lblAboutDescription, &lblEULA,
                                                              &lblRights, &lblVersion, &picIcon})
        c->setFontName("Tahoma");
}

void AboutWindow::close() {
    unload();
    MainWindow& main = mainWindow(program_);
    main.show();
    program_.state.TransportTick = 0;
    // Clears the holder as well as starting the timer: with a holder still set, ResumePolling
    // would leave the polling off after later passes.
    HandBackPolling(program_);
    // The take-over stopped the blinker. The caption is read now, not remembered from the opening,
    // because a polling tick may have run on behind the box and changed the status.
    if (main.lblShapeMessage.caption() == status::Disconnect) main.tmrDisconnect.setEnabled(true);
}

}  // namespace vb::frame
