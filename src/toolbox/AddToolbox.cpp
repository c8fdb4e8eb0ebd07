/*
 * Creates the two toolbox windows and gives both to a new ToolboxBoxes; the drive-letter operation
 * stored in program.ops refers back to program, so program must stay in place.
 */
#include "toolbox/AddToolbox.h"

#include <memory>

#include "toolbox/ConfigurationWindow.h"
#include "toolbox/ConfigurationWindowB.h"
#include "toolbox/RecorderDriveLetter.h"
#include "toolbox/ToolboxBoxes.h"

namespace vb::toolbox {

void AddToolbox(frame::Program& program) {
    auto& authors = program.app.addForm<ConfigurationWindow>(program);
    auto& settings = program.app.addForm<ConfigurationWindowB>(program);
    program.toolbox = std::make_unique<ToolboxBoxes>(authors, settings);
    program.ops.ApplyRecorderDriveLetter = [&program] { ApplyRecorderDriveLetter(program); };
}

}  // namespace vb::toolbox
