#pragma once
// The widgets Qt lacks for the control model: the form's window (its close box and window
// state reported back, a menu bar over a client area where the controls sit), painted shapes
// and lines, and a small event hook so input can be handed to the model.
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>
#include <QWidget>

#include <array>
#include <functional>

#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"

class QAbstractButton;
class QLabel;

namespace vb::ui::qt {

// A minimised window paints on: without a window manager it stays on screen. While the window
// system reports it iconified or unmapped, its widgets ask for no repaint, and the expose that
// shows it again paints what is current.
class FormWindow : public QWidget {
public:
    FormWindow();
    // Where the controls sit: all of the window below the menu bar.
    QWidget* client() const { return client_; }
    QMenuBar* menuBar();
    bool hasMenuBar() const { return bar_ != nullptr; }
    void setMenuBarShown(bool shown);
    // The form's size: that of its client area, a shown menu bar added above it, or with the
    // menu bar inside it when the frame says so.
    void setClientSize(QSize size);
    void relayout();
    // The title-bar buttons of the form's frame and whether it can be moved.
    void setFrame(const WindowFrame& f);
    const WindowFrame& frame() const { return frame_; }
    // Tells the window manager the frame again: a show or a change of the window's flags
    // writes Qt's own hints, which always let a window be moved.
    void announceFrame();

    // The user's close box; the window itself never closes, the model decides.
    std::function<void()> onCloseBox;
    // The user minimised or restored the window.
    std::function<void(Qt::WindowStates)> onStateChanged;
    // The window became the active one.
    std::function<void()> onActivated;
    // The window system exposed the window, whole or in part (each time it does).
    std::function<void()> onExposed;
    // The window system keeps the window from sight: iconified, unmapped or hidden. A window
    // never shown yet counts as seen, so what is written into it before then is not held back.
    bool unexposed() const;
    // Set while the model's own state is written into the window, so it is not reported back.
    bool mirroring = false;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* client_;
    QPointer<QWindow> exposeWatched_;
    QMenuBar* bar_ = nullptr;
    bool barShown_ = false;
    QSize clientSize_;
    WindowFrame frame_;
    int barHeight() const;
    void applySize();
};

// A label that lays its text out only for a repaint that reaches the text: a blinking light
// that overlaps its edge repaints that edge alone, not the words.
class TextLabel : public QLabel {
public:
    explicit TextLabel(QWidget* parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect textRect();
    bool cached_ = false;
    QString cachedText_;
    QSize cachedSize_;
    QFont cachedFont_;
    Qt::Alignment cachedAlignment_;
    QRect cachedRect_;
};

// A bordered frame as the program's windows are laid out for: its etched border runs through
// the middle of its caption, so that what it holds may sit right below the caption (Qt's own
// group box draws the border below the caption, across the controls placed there).
class CaptionedFrame : public QGroupBox {
public:
    explicit CaptionedFrame(QWidget* parent) : QGroupBox(parent) {}
    // Where the border runs and where the caption is drawn over it, in the frame's own pixels.
    QRect borderRect() const;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A shape drawn on what lies beneath it; a change of its look repaints its rectangle alone.
class ShapeWidget : public QWidget {
public:
    explicit ShapeWidget(QWidget* parent);
    void setLook(ShapeKind shape, bool filled, const QColor& fill, const QColor& border);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Look {
        ShapeKind shape = ShapeKind::Rectangle;
        bool filled = false;
        QColor fill = Qt::black;
        QColor border = Qt::black;
        bool operator==(const Look&) const = default;
    };
    Look look_;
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

// A data control's record navigator: buttons for the first, previous, next and last row, each
// named after its row, with the caption between them. The buttons lie where the control puts them.
class NavigatorWidget : public QWidget {
public:
    explicit NavigatorWidget(QWidget* parent);
    QAbstractButton* button(NavigatorButton b) const { return buttons_[static_cast<std::size_t>(b)]; }
    QLabel* caption() const { return caption_; }
    void place(Data& control);

private:
    std::array<QAbstractButton*, 4> buttons_{};
    QLabel* caption_;
};

// Runs `filter` for every event of `target` (true swallows the event); dies with the target.
void hookEvents(QObject* target, std::function<bool(QEvent*)> filter);

}  // namespace vb::ui::qt
