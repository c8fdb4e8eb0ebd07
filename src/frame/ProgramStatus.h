#pragma once
// ProgramStatus is the caption of the main window's lblShapeMessage, with shapeMessage behind it
// coloured to match. Every subsystem sets it through here so the two never disagree.
#include <string>

#include "frame/Program.h"

namespace vb::frame {

void SetProgramStatus(Program& program, const std::string& status);
// The caption alone: the shape keeps the colour it has.
void SetProgramStatusCaption(Program& program, const std::string& status);
std::string ProgramStatus(const Program& program);
// Stops the disconnect blinker; the status caption and its shape are left visible, whatever
// its phase.
void StopDisconnectBlinker(Program& program);

}  // namespace vb::frame
