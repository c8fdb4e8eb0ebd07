/*
 * Writes and reads the program status directly on the main window's caption, so no second copy of
 * the text is kept here. Both setters change the window first and then pass the text to
 * ProgramStatusTurned.
 */
#include "frame/ProgramStatus.h"

#include "frame/HandOver.h"
#include "frame/MainWindow.h"

namespace vb::frame {

void SetProgramStatus(Program& program, const std::string& text) {
    MainWindow& w = mainWindow(program);
    w.lblShapeMessage.setCaption(text);
    auto colour = status::ShapeColour(text);
    w.shapeMessage.setFillColor(ui::rgb(colour.red, colour.green, colour.blue));
    ProgramStatusTurned(program, text);
}

void SetProgramStatusCaption(Program& program, const std::string& text) {
    mainWindow(program).lblShapeMessage.setCaption(text);
    ProgramStatusTurned(program, text);
}

std::string ProgramStatus(const Program& program) { return mainWindow(program).lblShapeMessage.caption(); }

void StopDisconnectBlinker(Program& program) {
    MainWindow& w = mainWindow(program);
    // The timer goes off before the two controls are shown, so no later tick hides them again.
    w.tmrDisconnect.setEnabled(false);
    w.lblShapeMessage.setVisible(true);
    w.shapeMessage.setVisible(true);
}

}  // namespace vb::frame
