/*
 * Implements the widgets that stand for forms and controls, and the event filter that lets callers
 * see a widget's events. FormWindow keeps a frame, a client size and an optional menu bar; a
 * change to one of them goes through applySize, and the resulting resize lays out bar and client
 * area again. Window events are passed out through its callbacks, with state changes and
 * activation held back while `mirroring` is set. The label, frame, shape, line and navigator
 * classes mostly do their own painting from stored values.
 */
#include "platform/ui/qt/QtWidgets.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/ui/qt/QtConvert.h"

#ifdef VB_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace vb::ui::qt {

// No client size is set yet, so the applySize reached through setFrame leaves the window's size
// alone.
FormWindow::FormWindow() : QWidget(nullptr, Qt::Window), client_(new QWidget(this)) {
    setFrame(frame_);
    client_->setAutoFillBackground(true);
    client_->setMouseTracking(true);
}

void FormWindow::setFrame(const WindowFrame& f) {
    frame_ = f;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (f.controlBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (f.minButton) flags |= Qt::WindowMinimizeButtonHint;
    if (f.maxButton) flags |= Qt::WindowMaximizeButtonHint;
    // The flags are built from nothing, so a stay-on-top set elsewhere has to be carried over or
    // it would be lost here.
    if (windowFlags() & Qt::WindowStaysOnTopHint) flags |= Qt::WindowStaysOnTopHint;
    // Qt hides a visible window when its flags are set, so whoever changes the frame of a shown
    // window must show it again.
    setWindowFlags(flags);
    announceFrame();
    applySize();
}

#ifdef VB_HAVE_XCB
namespace {
// The window manager's hints of a window's functions and decorations (_MOTIF_WM_HINTS).
enum : std::uint32_t {
    HintFunctions = 1,
    HintDecorations = 2,
    FunctionMove = 4,
    FunctionMinimize = 8,
    FunctionMaximize = 16,
    FunctionClose = 32,
    DecorBorder = 2,
    DecorTitle = 8,
    DecorMenu = 16,
    DecorMinimize = 32,
    DecorMaximize = 64,
};
}  // namespace

void FormWindow::announceFrame() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    // Asking for the atom is a round trip to the X server, so it is done once and the result kept
    // for every window. The reply is allocated by xcb and must be freed here.
    static const xcb_atom_t atom = [c] {
        const char name[] = "_MOTIF_WM_HINTS";
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }();
    if (atom == XCB_ATOM_NONE) return;
    // Only the functions listed are offered, and resizing is not among them. A movable frame with
    // a control box but no minimise or maximise button gives functions 4 + 32 = 36 and decorations
    // 2 + 8 + 16 = 26.
    std::uint32_t functions = 0, decorations = DecorBorder | DecorTitle;
    if (frame_.movable) functions |= FunctionMove;
    if (frame_.minButton) functions |= FunctionMinimize, decorations |= DecorMinimize;
    if (frame_.maxButton) functions |= FunctionMaximize, decorations |= DecorMaximize;
    if (frame_.controlBox) functions |= FunctionClose, decorations |= DecorMenu;
    const std::uint32_t hints[5] = {HintFunctions | HintDecorations, functions, decorations, 0, 0};
    // The native window as Qt holds it now: a change of flags may have made a new one. A window
    // not made yet gets its hints once it is (the Show that makes it announces the frame again):
    // making it here, before the widget has its size, would have Qt move it to that size as it
    // is shown, and Qt's move restores a window that is to start iconified.
    QWindow* native = windowHandle();
    if (!native || !native->handle()) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(native->winId()), atom, atom, 32, 5, hints);
    // xcb buffers requests; without the flush the hints could wait there until something else is
    // sent.
    xcb_flush(c);
}
#else
void FormWindow::announceFrame() {}
#endif

// The bar is made on first use and starts hidden, taking no height until setMenuBarShown shows it.
QMenuBar* FormWindow::menuBar() {
    if (!bar_) {
        bar_ = new QMenuBar(this);
        bar_->setNativeMenuBar(false);
        bar_->hide();
    }
    return bar_;
}

void FormWindow::setMenuBarShown(bool shown) {
    // Without a bar the request is dropped and not remembered, so menuBar() must have been called
    // before.
    if (!bar_ || shown == barShown_) return;
    barShown_ = shown;
    bar_->setVisible(shown);
    applySize();
    // With the menu inside the form's height the window keeps its size and no resize event comes,
    // so the layout is redone here explicitly.
    relayout();
}

void FormWindow::setClientSize(QSize size) {
    clientSize_ = size;
    applySize();
}

int FormWindow::barHeight() const { return barShown_ && bar_ ? bar_->sizeHint().height() : 0; }

// A 300 by 200 client size with a 22 pixel bar makes a window 222 high. With menuWithinHeight it
// stays 200 high and relayout leaves the client area 178.
void FormWindow::applySize() {
    if (clientSize_.isValid())
        setFixedSize(clientSize_.width(), clientSize_.height() + (frame_.menuWithinHeight ? 0 : barHeight()));
}

void FormWindow::relayout() {
    int bar = barHeight();
    if (bar_) bar_->setGeometry(0, 0, width(), bar);
    client_->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void FormWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (onCloseBox) onCloseBox();
}

void FormWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && !mirroring && onStateChanged) onStateChanged(windowState());
    // The same event arrives when the window loses activation, hence the isActiveWindow test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !mirroring && onActivated) onActivated();
}

bool FormWindow::event(QEvent* e) {
    // Qt writes its own hints as the native window is made and mapped; ours follow once it is done.
    if (e->type() == QEvent::Show || e->type() == QEvent::WinIdChange)
        QMetaObject::invokeMethod(
            this, [this] { announceFrame(); }, Qt::QueuedConnection);
    // Widgets changed while the window system keeps the window unexposed (iconified, unmapped)
    // ask for no repaint; the expose that shows the window again repaints all of it.
    if ((e->type() == QEvent::Show || e->type() == QEvent::WinIdChange) && windowHandle() &&
        windowHandle() != exposeWatched_) {
        // Remembering the native window keeps repeated Show events from hooking it twice, while a
        // new native window after a change of flags is hooked afresh.
        exposeWatched_ = windowHandle();
        QWindow* watched = windowHandle();
        hookEvents(watched, [this, watched](QEvent* event) {
            if (event->type() != QEvent::Expose) return false;
            if (updatesEnabled() != watched->isExposed()) setUpdatesEnabled(watched->isExposed());
            if (watched->isExposed() && onExposed) onExposed();
            // The hook only watches: returning false lets Qt handle the expose as well.
            return false;
        });
    }
    return QWidget::event(e);
}

bool FormWindow::unexposed() const { return exposeWatched_ && !exposeWatched_->isExposed(); }

void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

void TextLabel::paintEvent(QPaintEvent* e) {
    // A framed label is always painted in full, because its border lies outside the text's
    // rectangle.
    if (frameShape() == QFrame::NoFrame && !e->rect().intersects(textRect())) return;
    QLabel::paintEvent(e);
}

QRect TextLabel::textRect() {
    // Measuring the text is the costly part, so it is repeated only when one of these values
    // differs. The cached_ flag is needed because a fresh label could match the empty defaults
    // without having been measured.
    if (!cached_ || cachedText_ != text() || cachedSize_ != size() || cachedFont_ != font() ||
        cachedAlignment_ != alignment()) {
        cached_ = true;
        cachedText_ = text();
        cachedSize_ = size();
        cachedFont_ = font();
        cachedAlignment_ = alignment();
        const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
        // A few pixels more for what antialiasing and overhangs draw beside the glyphs.
        cachedRect_ = fontMetrics().boundingRect(contentsRect(), flags, text()).adjusted(-3, -3, 3, 3);
    }
    return cachedRect_;
}

// The top edge drops by half the font height: 7 pixels for a 14 pixel font.
QRect CaptionedFrame::borderRect() const { return rect().adjusted(0, fontMetrics().height() / 2, 0, 0); }

QRect CaptionedFrame::captionRect() const {
    if (title().isEmpty()) return {};
    // The mnemonic's marks take no room; the pattern is built once, not at every paint.
    static const QRegularExpression mnemonicMark(QStringLiteral("&(?!&)"));
    QString shown = title();
    // Removes each ampersand not followed by another, so "&File" measures as "File" and "A && B"
    // as "A & B".
    shown.remove(mnemonicMark);
    const QFontMetrics fm = fontMetrics();
    return {6, 0, fm.horizontalAdvance(shown) + 4, fm.height()};
}

void CaptionedFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Two pixels come off because a one-pixel outline covers one more than its width and the light
    // copy is shifted by one. In a frame 100 wide the dark line spans pixels 0 to 98 and the light
    // one 1 to 99.
    const QRect border = borderRect().adjusted(0, 0, -2, -2);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(border);
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(border.translated(1, 1));
    const QRect caption = captionRect();
    if (caption.isEmpty()) return;
    // Blanks the border behind the caption, so it has to follow the border and precede the text.
    p.fillRect(caption, palette().color(QPalette::Window));
    style()->drawItemText(&p, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

// Clicks pass through to whatever lies beneath the shape.
ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void ShapeWidget::setLook(ShapeKind shape, bool filled, const QColor& fill, const QColor& border) {
    Look look{shape, filled, fill, border};
    if (look == look_) return;
    look_ = look;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The half-pixel inset centres the one-pixel pen on the outermost pixels, so the outline is
    // not cut off at the widget's edge.
    QRectF r(0.5, 0.5, width() - 1.0, height() - 1.0);
    bool even =
        look_.shape == ShapeKind::Square || look_.shape == ShapeKind::Circle || look_.shape == ShapeKind::RoundedSquare;
    if (even) {
        double side = std::min(r.width(), r.height());
        // The even shapes use the shorter side, centred: a 40 by 20 widget gives a side of 19
        // starting at x 10.5, y 0.5.
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    p.setPen(QPen(look_.border, 1));
    p.setBrush(look_.filled ? QBrush(look_.fill) : QBrush(Qt::NoBrush));
    switch (look_.shape) {
        case ShapeKind::Oval:
        case ShapeKind::Circle:
            p.setRenderHint(QPainter::Antialiasing);
            p.drawEllipse(r);
            break;
        case ShapeKind::RoundedRectangle:
        case ShapeKind::RoundedSquare: {
            p.setRenderHint(QPainter::Antialiasing);
            double radius = std::min(r.width(), r.height()) / 6.0;
            p.drawRoundedRect(r, radius, radius);
            break;
        }
        case ShapeKind::Rectangle:
        case ShapeKind::Square: p.drawRect(r); break;
    }
}

namespace {

// A navigator button: an arrow towards its row, with a bar for the first and the last row.
class NavigatorArrow : public QPushButton {
public:
    NavigatorArrow(NavigatorButton which, QWidget* parent) : QPushButton(parent), which_(which) {
        // Neither Enter in a dialog nor a click on the arrow takes the focus or default role from
        // the control in use.
        setAutoDefault(false);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPushButton::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        const bool back = which_ == NavigatorButton::First || which_ == NavigatorButton::Previous;
        const bool bar = which_ == NavigatorButton::First || which_ == NavigatorButton::Last;
        const double side = std::min(width(), height()) * 0.4;
        // With a bar the arrow moves 1.5 pixels away from it, keeping the pair near the middle. A
        // 30 by 20 First button has side 8, its arrow from x 12.5 to 20.5 and its bar from 10.5 to
        // 12.5.
        const QPointF mid(width() / 2.0 + (bar ? (back ? 1.5 : -1.5) : 0.0), height() / 2.0);
        const double tip = back ? -side / 2 : side / 2;
        QPainterPath arrow;
        arrow.moveTo(mid.x() + tip, mid.y());
        arrow.lineTo(mid.x() - tip, mid.y() - side / 2);
        arrow.lineTo(mid.x() - tip, mid.y() + side / 2);
        arrow.closeSubpath();
        p.fillPath(arrow, ink);
        if (bar) {
            const double x = mid.x() + tip + (back ? -2.0 : 0.0);
            p.fillRect(QRectF(x, mid.y() - side / 2, 2.0, side), ink);
        }
    }

private:
    NavigatorButton which_;
};

}  // namespace

NavigatorWidget::NavigatorWidget(QWidget* parent) : QWidget(parent), caption_(new QLabel(this)) {
    // The loop index is cast to NavigatorButton, so these names must keep the enum's order.
    const char* names[] = {"first", "previous", "next", "last"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new NavigatorArrow(static_cast<NavigatorButton>(i), this);
        b->setObjectName(QString::fromLatin1(names[i]));
        buttons_[static_cast<std::size_t>(i)] = b;
    }
    // Caption text that looks like markup is shown literally.
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption_->setIndent(4);
}

// The caption takes the gap between the first two buttons and the last two. If the second ends at
// pixel 39 and the third starts at 160, it starts at 40 and is 120 wide; where no gap is left the
// width is 0.
void NavigatorWidget::place(Data& control) {
    int right = 0, left = width();
    for (int i = 0; i < 4; ++i) {
        QRect r = toPixels(control.buttonPlace(static_cast<NavigatorButton>(i)));
        buttons_[static_cast<std::size_t>(i)]->setGeometry(r);
        if (i < 2) right = std::max(right, r.right() + 1);
        else left = std::min(left, r.left());
    }
    caption_->setGeometry(right, 0, std::max(0, left - right), height());
}

LineWidget::LineWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

// The end points and colour are plain fields, so changing them repaints nothing until update() is
// called.
void LineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(colour, 1));
    p.drawLine(from, to);
}

namespace {
class EventHook : public QObject {
public:
    EventHook(QObject* target, std::function<bool(QEvent*)> filter) : QObject(target), filter_(std::move(filter)) {
        target->installEventFilter(this);
    }
    // Events are passed on to `filter_` only when they are the target's own.
    bool eventFilter(QObject* watched, QEvent* e) override { return watched == parent() && filter_(e); }

private:
    std::function<bool(QEvent*)> filter_;
};
}  // namespace

// The target owns the hook as its parent, so nothing is returned to delete. With several hooks on
// one target, Qt runs the one installed last first.
void hookEvents(QObject* target, std::function<bool(QEvent*)> filter) { new EventHook(target, std::move(filter)); }

}  // namespace vb::ui::qt
