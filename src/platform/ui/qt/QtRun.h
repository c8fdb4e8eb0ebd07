#pragma once
// Runs the program as a Qt desktop program: the application object, the real backend and the
// renderer, then `setUp` (which registers the windows and starts the program), then Qt's loop.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Application.h"

class QApplication;

namespace vb::ui::qt {

// The application object, on Qt's own event loop rather than GLib's: the program's windows and
// boxes are all Qt's own, so nothing needs GLib's loop, and an idle wake-up costs less without
// its dispatch. A user's own QT_NO_GLIB is kept; the one set here is gone again once
// the loop is made, so programs started later (the word processor) keep their own default.
// `argc` must outlive the application.
std::unique_ptr<QApplication> makeQtApplication(int& argc, char** argv);

// `pictures` maps a picture file's logical path to a host file (empty when it has none).
int runWithQt(int argc, char** argv, const std::function<std::string(const std::string&)>& pictures,
              const std::function<void(Application&)>& setUp);

// Before any window: a start-up that cannot go on, told in a message box until the user has
// read it.
void showStartUpFailure(int argc, char** argv, const std::string& title, const std::string& text);

}  // namespace vb::ui::qt
