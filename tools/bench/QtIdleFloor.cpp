// The floor of an idle Qt desktop program: one minimised window and timers at the idle
// program's intervals (500, 750 and 5000 ms) that wake it and do nothing. tools/bench/idle-cpu.sh
// runs it beside the program under the same display and measures both.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Qt idle floor");
    window.resize(320, 240);
    window.showMinimized();
    for (int interval : {500, 750, 5000}) {
        auto* timer = new QTimer(&app);
        QObject::connect(timer, &QTimer::timeout, [] {});
        timer->start(interval);
    }
    return app.exec();
}
