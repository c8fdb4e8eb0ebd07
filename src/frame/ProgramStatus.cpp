#include "frame/ProgramStatus.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Timer.h"

namespace vb::frame {

void SetProgramStatus(Program& program, const std::string& text) {
    program.control<ui::Label>("frmMain", "lblShapeMessage").setCaption(text);
    auto colour = status::ShapeColour(text);
    program.control<ui::Shape>("frmMain", "shapeMessage")
        .setFillColor(ui::rgb(colour.red, colour.green, colour.blue));
}

std::string ProgramStatus(const Program& program) {
    return program.control<ui::Label>("frmMain", "lblShapeMessage").caption();
}

void StopDisconnectBlinker(Program& program) {
    program.control<ui::Timer>("frmMain", "tmrDisconnect").setEnabled(false);
    program.control<ui::Label>("frmMain", "lblShapeMessage").setVisible(true);
    program.control<ui::Shape>("frmMain", "shapeMessage").setVisible(true);
}

}  // namespace vb::frame
