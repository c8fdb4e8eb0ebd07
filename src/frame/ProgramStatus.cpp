#include "frame/ProgramStatus.h"

#include "frame/MainWindow.h"

namespace vb::frame {

void SetProgramStatus(Program& program, const std::string& text) {
    MainWindow& w = mainWindow(program);
    w.lblShapeMessage.setCaption(text);
    auto colour = status::ShapeColour(text);
    w.shapeMessage.setFillColor(ui::rgb(colour.red, colour.green, colour.blue));
}

std::string ProgramStatus(const Program& program) { return mainWindow(program).lblShapeMessage.caption(); }

void StopDisconnectBlinker(Program& program) {
    MainWindow& w = mainWindow(program);
    w.tmrDisconnect.setEnabled(false);
    w.lblShapeMessage.setVisible(true);
    w.shapeMessage.setVisible(true);
}

}  // namespace vb::frame
