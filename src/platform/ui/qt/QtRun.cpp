/*
 * Starts Qt and runs the program on it. The application object comes first, then the backend, the
 * Application built on that backend, and the renderer watching it. As locals they are destroyed in
 * reverse order, so the renderer goes before the Application and the Qt object goes last.
 */
#include "platform/ui/qt/QtRun.h"

#include <QApplication>

#include "platform/ui/qt/QtBackend.h"
#include "platform/ui/qt/QtConvert.h"
#include "platform/ui/qt/QtRenderer.h"

namespace vb::ui::qt {

std::unique_ptr<QApplication> makeQtApplication(int& argc, char** argv) {
    // A QT_NO_GLIB that is set but empty counts as not chosen.
    const bool chosen = !qEnvironmentVariableIsEmpty("QT_NO_GLIB");
    if (!chosen) qputenv("QT_NO_GLIB", "1");
    auto app = std::make_unique<QApplication>(argc, argv);
    if (!chosen) qunsetenv("QT_NO_GLIB");
    return app;
}

int runWithQt(int argc, char** argv, const std::function<std::string(const std::string&)>& pictures,
              const std::function<void(Application&)>& setUp) {
    auto qtApp = makeQtApplication(argc, argv);
    // Boxes and menus in the windows' own font.
    QApplication::setFont(toQFont(Font{}));
    QtBackend backend;
    Application app(backend);
    QtRenderer renderer(app);
    renderer.pictureResolver = pictures;
    setUp(app);
    // setUp may already have ended the program; the loop is then not entered.
    if (app.ended()) return 0;
    return backend.exec();
}

void showStartUpFailure(int argc, char** argv, const std::string& title, const std::string& text) {
    std::unique_ptr<QApplication> qtApp;
    // Qt allows one application object, so an existing one is used and left alone.
    if (!QApplication::instance()) qtApp = makeQtApplication(argc, argv);
    QApplication::setFont(toQFont(Font{}));
    QtBackend backend;
    MessageBoxRequest request;
    request.text = text;
    request.title = title;
    request.buttons = Buttons::OK;
    request.icon = Icon::Critical;
    backend.messageBox(request);
}

}  // namespace vb::ui::qt
