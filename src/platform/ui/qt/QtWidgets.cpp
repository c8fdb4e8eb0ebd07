#include "platform/ui/qt/QtWidgets.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>

#include <algorithm>

namespace vb::ui::qt {

FormWindow::FormWindow() : QWidget(nullptr, Qt::Window), client_(new QWidget(this)) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    client_->setAutoFillBackground(true);
    client_->setMouseTracking(true);
}

QMenuBar* FormWindow::menuBar() {
    if (!bar_) {
        bar_ = new QMenuBar(this);
        bar_->setNativeMenuBar(false);
        bar_->hide();
    }
    return bar_;
}

void FormWindow::setMenuBarShown(bool shown) {
    if (!bar_ || shown == barShown_) return;
    barShown_ = shown;
    bar_->setVisible(shown);
    applySize();
    relayout();
}

void FormWindow::setClientSize(QSize size) {
    clientSize_ = size;
    applySize();
}

int FormWindow::barHeight() const { return barShown_ && bar_ ? bar_->sizeHint().height() : 0; }

void FormWindow::applySize() {
    if (clientSize_.isValid()) setFixedSize(clientSize_.width(), clientSize_.height() + barHeight());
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
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !mirroring && onActivated) onActivated();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRectF r(0.5, 0.5, width() - 1.0, height() - 1.0);
    bool even = shape == ShapeKind::Square || shape == ShapeKind::Circle || shape == ShapeKind::RoundedSquare;
    if (even) {
        double side = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    p.setPen(QPen(border, 1));
    p.setBrush(filled ? QBrush(fill) : QBrush(Qt::NoBrush));
    switch (shape) {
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
        case ShapeKind::Square:
            p.drawRect(r);
            break;
    }
}

LineWidget::LineWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(colour, 1));
    p.drawLine(from, to);
}

namespace {
class EventHook : public QObject {
public:
    EventHook(QObject* target, std::function<bool(QEvent*)> filter)
        : QObject(target), filter_(std::move(filter)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        return watched == parent() && filter_(e);
    }

private:
    std::function<bool(QEvent*)> filter_;
};
}  // namespace

void hookEvents(QObject* target, std::function<bool(QEvent*)> filter) { new EventHook(target, std::move(filter)); }

}  // namespace vb::ui::qt
