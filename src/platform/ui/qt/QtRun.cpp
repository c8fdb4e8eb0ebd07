#include "platform/ui/qt/QtRun.h"

#include <QApplication>

#include "platform/ui/qt/QtBackend.h"
#include "platform/ui/qt/QtRenderer.h"

namespace vb::ui::qt {

int runWithQt(int argc, char** argv, const std::function<std::string(const std::string&)>& pictures,
              const std::function<void(Application&)>& setUp) {
    QApplication qtApp(argc, argv);
    QtBackend backend;
    Application app(backend);
    QtRenderer renderer(app);
    renderer.pictureResolver = pictures;
    setUp(app);
    if (app.ended()) return 0;
    return backend.exec();
}

}  // namespace vb::ui::qt
