#pragma once
// Runs the program as a Qt desktop program: the application object, the real backend and the
// renderer, then `setUp` (which registers the windows and starts the program), then Qt's loop.
#include <functional>
#include <string>

#include "platform/ui/Application.h"

namespace vb::ui::qt {

// `pictures` maps a picture file's logical path to a host file (empty when it has none).
int runWithQt(int argc, char** argv, const std::function<std::string(const std::string&)>& pictures,
              const std::function<void(Application&)>& setUp);

// Before any window: a start-up that cannot go on, told in a message box until the user has
// read it.
void showStartUpFailure(int argc, char** argv, const std::string& title, const std::string& text);

}  // namespace vb::ui::qt
