#include "platform/ui/qt/QtBackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "platform/ui/qt/BoxPlace.h"
#include "platform/ui/qt/QtConvert.h"
#include "platform/ui/qt/QtWidgets.h"

namespace vb::ui::qt {

namespace {

struct BoxButton {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<BoxButton> buttonsOf(Buttons b) {
    switch (b) {
        case Buttons::OK: return {{QMessageBox::Ok, Answer::OK}};
        case Buttons::OKCancel: return {{QMessageBox::Ok, Answer::OK}, {QMessageBox::Cancel, Answer::Cancel}};
        case Buttons::AbortRetryIgnore:
            return {{QMessageBox::Abort, Answer::Abort},
                    {QMessageBox::Retry, Answer::Retry},
                    {QMessageBox::Ignore, Answer::Ignore}};
        case Buttons::YesNoCancel:
            return {
                {QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
        case Buttons::YesNo: return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
        case Buttons::RetryCancel: return {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
    }
    return {{QMessageBox::Ok, Answer::OK}};
}

QMessageBox::Icon iconOf(Icon i) {
    switch (i) {
        case Icon::Critical: return QMessageBox::Critical;
        case Icon::Question: return QMessageBox::Question;
        case Icon::Exclamation: return QMessageBox::Warning;
        case Icon::Information: return QMessageBox::Information;
        case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The window a box belongs to: the active one, else a shown window of the program (one kept on
// top first). A box with an owner stays in front of it, with or without a window manager.
// Another box or prompt is never an owner: it closes before the box it would own.
QWidget* ownerWindow() {
    if (QWidget* active = QApplication::activeWindow();
        active && active->isVisible() && active->windowType() == Qt::Window)
        return active;
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isWindow() || w->windowType() != Qt::Window || w->isMinimized()) continue;
        if (w->windowFlags() & Qt::WindowStaysOnTopHint) return w;
        if (!any) any = w;
    }
    return any;
}

// The screen area a box of this owner is shown on.
QRect screenAreaOf(const QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// How wide a box's lines may be: once its text would make it wider than half the screen (500
// pixels at most), Qt wraps the text itself, beside the icon and within the margins.
int boxTextWidth(const QWidget& box, const QRect& screen) {
    const QStyle* style = box.style();
    int beside = 24;  // what the layout adds between and around beyond the style's metrics
    for (QStyle::PixelMetric m : {QStyle::PM_MessageBoxIconSize, QStyle::PM_LayoutLeftMargin,
                                  QStyle::PM_LayoutRightMargin, QStyle::PM_LayoutHorizontalSpacing})
        beside += std::max(0, style->pixelMetric(m, nullptr, &box));
    return std::max(120, std::min(screen.width() / 2, 500) - beside);
}

QString boxText(const std::string& text, const QFontMetrics& metrics, int width) {
    QString given = toQString(text);
    given.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return wrapAtBlanks(given, metrics, width);
}

// Moves the dialog to the middle of its owner (of the screen without one) as it is shown, at
// the size its show gives it. The window manager, when there is one, puts a frame around it
// like the owner's.
void centreAsShown(QDialog& dialog, QWidget* owner) {
    QPointer<QWidget> watched(owner);
    auto centre = [&dialog, watched] {
        QRect around;
        QSize decorated = dialog.size();
        if (watched && watched->isVisible()) {
            around = watched->frameGeometry();
            decorated += around.size() - watched->size();
        }
        QPoint corner = centredPlace(decorated, around, screenAreaOf(watched ? watched.data() : nullptr));
        // A move places the inside of a window the window system has already: the frame the
        // window manager adds goes above and left of it, as much as the owner's does.
        if (!around.isEmpty()) corner += watched->geometry().topLeft() - around.topLeft();
        dialog.move(corner);
    };
    auto showing = std::make_shared<bool>(false);
    hookEvents(&dialog, [&dialog, centre, showing](QEvent* e) {
        if (e->type() == QEvent::Show) {
            *showing = true;
            centre();
            QMetaObject::invokeMethod(
                &dialog, [showing] { *showing = false; }, Qt::QueuedConnection);
        } else if (e->type() == QEvent::Resize && *showing) {
            centre();  // a box takes its size for its text as it is shown
        }
        return false;
    });
}

// A box or prompt is a window of its own, in front of its owner (the window system's transient
// parent), but never the owner's child: a window that goes while its box is open (the splash's
// hand-over, a timer's handler behind the box unloading a form) would take a child box with it,
// unanswered, and the user would never read what it said.
void placeOver(QDialog& dialog, QWidget* owner) {
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setWindowModality(Qt::ApplicationModal);
    centreAsShown(dialog, owner);
    if (!owner) return;
    dialog.winId();  // the native window, to tie to the owner's
    if (QWindow* native = dialog.windowHandle()) native->setTransientParent(owner->windowHandle());
}

}  // namespace

QtBackend::QtBackend() {
    if (!QApplication::instance()) throw std::logic_error("the Qt backend needs a QApplication");
    // The program ends through the model alone, never because its last window went away.
    QApplication::setQuitOnLastWindowClosed(false);
    clock_.start();
    wakeTimer_.setSingleShot(true);
    wakeTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wakeTimer_, &QTimer::timeout, &wakeTimer_, [this] { wake(); });
}

QtBackend::~QtBackend() { wakeTimer_.stop(); }

LocalTime QtBackend::localTime() const {
    QDateTime now = QDateTime::currentDateTime();
    QDate d = now.date();
    QTime t = now.time();
    // Qt counts Monday 1 .. Sunday 7; the program counts Sunday 1 .. Saturday 7.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), d.dayOfWeek() % 7 + 1};
}

// One wake-up serves every timer and pause that has come due; the next one is armed once,
// after the handlers have run.
void QtBackend::wake() {
    ++waking_;
    if (sink_) sink_->fireDueTimers();
    --waking_;
    const Millis now = monotonicMs();
    for (const Wait& w : waits_)
        if (w.until <= now) w.loop->quit();
    armWake();
}

void QtBackend::wakeAt(std::optional<Millis>) {
    // Handlers change timers many times in one wake-up; wake() arms once at its end.
    if (waking_ > 0) {
        armPending_ = true;
        return;
    }
    armWake();
}

// A timer whose interval is a whole number of quarter seconds comes due on a beat of the clock
// that its interval keeps (a whole second, a half or a quarter of one), moved there by at most a
// twentieth of its interval, as the window system's own coarse timers are. One further from its
// beat moves that much towards it, and so reaches it within a few intervals; once there, a
// wake-up that comes a little late does not move it off. Timers of 500, 750 and 5000 ms then
// come due together every second and a half and share their wake-ups.
Millis QtBackend::timerDue(Millis due, Millis interval) const {
    const Millis slack = interval / 20;
    for (Millis beat : {1000, 500, 250}) {
        if (interval % beat != 0) continue;
        const Millis nearest = (due + beat / 2) / beat * beat;
        return due + std::clamp(nearest - due, -slack, slack);
    }
    return due;
}

// Wakes when the first timer comes due, or when the innermost pause may end no later: a pause
// may run late by a twentieth of its span, so that it ends with a timer due close after it.
void QtBackend::armWake() {
    armPending_ = false;
    std::optional<Millis> when = sink_ ? sink_->nextDue() : std::nullopt;
    for (const Wait& w : waits_)
        if (!when || w.latest < *when) when = w.latest;
    if (!when || quitting_) {
        wakeTimer_.stop();
        armed_.reset();
        return;
    }
    if (armed_ == when && wakeTimer_.isActive()) return;
    armed_ = when;
    Millis in = *when - monotonicMs();
    wakeTimer_.start(static_cast<int>(std::clamp<Millis>(in, 0, 24LL * 3600 * 1000)));
}

void QtBackend::armIfPending() {
    if (armPending_) armWake();
}

// A wait inside a timer's handler nests in the wait that fired it; the outer one then ends
// once the inner one has, late if the inner one ran past it.
void QtBackend::waitUntil(Millis until) {
    QEventLoop loop;
    const Millis now = monotonicMs();
    waits_.push_back(Wait{&loop, until, until + std::max<Millis>(0, until - now) / 20});
    // Events handled in the wait arm at once, as in the main loop.
    const int waking = std::exchange(waking_, 0);
    armWake();
    while (!quitting_ && monotonicMs() < until) loop.exec();
    waking_ = waking;
    waits_.pop_back();
    armWake();
    if (!quitting_) processEvents();
}

void QtBackend::processEvents() {
    QCoreApplication::processEvents();
    if (sink_ && !quitting_) sink_->fireDueTimers();
}

int QtBackend::messageBox(const MessageBoxRequest& request) {
    auto box = std::make_unique<QMessageBox>();
    box->setIcon(iconOf(request.icon));
    box->setWindowTitle(toQString(request.title));
    // File names from recorders and the network reach these texts: never read as markup.
    box->setTextFormat(Qt::PlainText);
    QWidget* owner = ownerWindow();
    const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    box->setText(boxText(request.text, label ? label->fontMetrics() : box->fontMetrics(),
                         boxTextWidth(*box, screenAreaOf(owner))));
    auto buttons = buttonsOf(request.buttons);
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons) all |= b.button;
    box->setStandardButtons(all);
    auto defaultIndex = std::min<std::size_t>(static_cast<std::size_t>(request.defaultButton), buttons.size() - 1);
    box->setDefaultButton(buttons[defaultIndex].button);
    for (const auto& b : buttons)
        if (b.answer == Answer::Cancel || (buttons.size() == 1 && b.answer == Answer::OK))
            box->setEscapeButton(b.button);
    placeOver(*box, owner);
    armIfPending();
    const int waking = std::exchange(waking_, 0);
    box->exec();
    waking_ = waking;
    // Closed without a button (the program is ending): the default answer.
    int answer = buttons[defaultIndex].answer;
    if (QAbstractButton* clicked = box->clickedButton())
        for (const auto& b : buttons)
            if (box->standardButton(clicked) == b.button) answer = b.answer;
    return answer;
}

std::optional<std::string> QtBackend::inputBox(const InputBoxRequest& request) {
    auto dialog = std::make_unique<QInputDialog>();
    dialog->setWindowTitle(toQString(request.title));
    dialog->setInputMode(QInputDialog::TextInput);
    QWidget* owner = ownerWindow();
    dialog->setLabelText(boxText(request.prompt, dialog->fontMetrics(), boxTextWidth(*dialog, screenAreaOf(owner))));
    dialog->setTextValue(toQString(request.defaultText));
    for (QLabel* label : dialog->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    placeOver(*dialog, owner);
    armIfPending();
    const int waking = std::exchange(waking_, 0);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    waking_ = waking;
    if (!accepted) return std::nullopt;
    return fromQString(dialog->textValue());
}

void QtBackend::beep(int, int) { QApplication::beep(); }

int QtBackend::screenWidthPixels() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : 1024;
}

int QtBackend::screenHeightPixels() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().height() : 768;
}

// The Application ran its before-end hooks already; nothing may unwind through Qt's loops.
void QtBackend::endProgram() {
    wakeTimer_.stop();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(0);
}

void QtBackend::quit() {
    quitting_ = true;
    wakeTimer_.stop();
    for (const Wait& w : waits_) w.loop->quit();
    QCoreApplication::quit();
}

int QtBackend::exec() {
    if (quitting_) return 0;
    return QApplication::exec();
}

}  // namespace vb::ui::qt
