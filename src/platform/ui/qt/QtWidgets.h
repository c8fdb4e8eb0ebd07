#pragma once
// The widgets Qt lacks for the control model: the form's window (its close box and window
// state reported back, a menu bar over a client area where the controls sit), painted shapes
// and lines, and a small event hook so input can be handed to the model.
#include <QColor>
#include <QMenuBar>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include <functional>

#include "platform/ui/Controls.h"

namespace vb::ui::qt {

// A minimised window paints on: without a window manager it stays on screen. While the window
// system reports it iconified or unmapped, Qt holds its repaints back by itself and paints
// what is current once it is exposed again.
class FormWindow : public QWidget {
public:
    FormWindow();
    // Where the controls sit: all of the window below the menu bar.
    QWidget* client() const { return client_; }
    QMenuBar* menuBar();
    bool hasMenuBar() const { return bar_ != nullptr; }
    void setMenuBarShown(bool shown);
    // The form's size is the size of its client area; a shown menu bar is added above it, so
    // no control at the bottom of the design is covered.
    void setClientSize(QSize size);
    void relayout();

    // The user's close box; the window itself never closes, the model decides.
    std::function<void()> onCloseBox;
    // The user minimised or restored the window.
    std::function<void(Qt::WindowStates)> onStateChanged;
    // The window became the active one.
    std::function<void()> onActivated;
    // Set while the model's own state is written into the window, so it is not reported back.
    bool mirroring = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* client_;
    QMenuBar* bar_ = nullptr;
    bool barShown_ = false;
    QSize clientSize_;
    int barHeight() const;
    void applySize();
};

class ShapeWidget : public QWidget {
public:
    explicit ShapeWidget(QWidget* parent);
    ShapeKind shape = ShapeKind::Rectangle;
    bool filled = false;
    QColor fill = Qt::black;
    QColor border = Qt::black;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A line from `from` to `to`, in the widget's own pixels.
class LineWidget : public QWidget {
public:
    explicit LineWidget(QWidget* parent);
    QPoint from;
    QPoint to;
    QColor colour = Qt::black;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Runs `filter` for every event of `target` (true swallows the event); dies with the target.
void hookEvents(QObject* target, std::function<bool(QEvent*)> filter);

}  // namespace vb::ui::qt
