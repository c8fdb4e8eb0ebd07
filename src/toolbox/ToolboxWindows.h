#pragma once
// The two Toolbox windows of a program, by their types; touching a control loads the window.
#include <functional>
#include <stdexcept>

#include "frame/Program.h"
#include "toolbox/ConfigurationWindow.h"
#include "toolbox/ConfigurationWindowB.h"

namespace vb::toolbox {

ConfigurationWindow& toolboxWindow(frame::Program& program);
ConfigurationWindowB& settingsWindow(frame::Program& program);

// A step that may fail quietly while the sequence around it goes on: a failure of
// the program's own services (a closed row set, a missing window or control) is dropped here.
void ignoringFailure(const std::function<void()>& step);

}  // namespace vb::toolbox
