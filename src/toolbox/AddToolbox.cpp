#include "toolbox/AddToolbox.h"

#include "toolbox/ConfigurationWindow.h"
#include "toolbox/ConfigurationWindowB.h"
#include "toolbox/RecorderDriveLetter.h"

namespace vb::toolbox {

void AddToolbox(frame::Program& program) {
    program.app.addForm<ConfigurationWindow>(program);
    program.app.addForm<ConfigurationWindowB>(program);
    program.ops.ApplyRecorderDriveLetter = [&program] { ApplyRecorderDriveLetter(program); };
}

}  // namespace vb::toolbox
