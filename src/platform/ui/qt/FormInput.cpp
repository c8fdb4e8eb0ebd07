// The user's input, handed to the model's user entry points. The model decides what happens;
// afterwards its resulting state is written back into the widget.
#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>
#include <optional>

#include "platform/ui/ListView.h"
#include "platform/ui/Lists.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/qt/FormView.h"
#include "platform/ui/qt/QtConvert.h"

namespace vb::ui::qt {

namespace {

// What a key press types, in the program's terms; nullopt for keys the editor keeps to itself
// (moving the caret, the clipboard shortcuts, the focus keys).
std::optional<std::string> typedText(const QKeyEvent& k) {
    if (k.key() == Qt::Key_Backspace) return std::string("\b");
    if (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) return std::string("\r");
    if (k.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return std::nullopt;
    QString text = k.text();
    if (text.isEmpty()) return std::nullopt;
    for (QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) return std::nullopt;
    return fromQString(text);
}

// Plain widgets with no click signal of their own get their clicks from the mouse.
bool clickedByMouse(Kind k) {
    return k == Kind::Label || k == Kind::Image || k == Kind::PictureBox || k == Kind::Frame;
}

bool userFocusReason(Qt::FocusReason r) {
    return r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
           r == Qt::ShortcutFocusReason;
}

}  // namespace

void FormView::forward(const QPointer<FormView>& self, Control& c, const std::function<void()>& act) {
    if (!self) return;
    act();
    if (!self) return;
    if (c.kind() == Kind::Menu) {
        self->mirrorMenu(static_cast<Menu&>(c), Prop::Checked);
    } else if (QWidget* w = self->widgetFor(c)) {
        mirrorUserState(c, *w);
    }
}

void FormView::forwardLater(const QPointer<FormView>& self, QWidget* context, Control& c,
                            std::function<void()> act) {
    QMetaObject::invokeMethod(
        context, [self, &c, act = std::move(act)] { forward(self, c, act); }, Qt::QueuedConnection);
}

void FormView::wireWindow() {
    QPointer<FormView> self(this);
    window_->onCloseBox = [self] {
        if (self) self->form_.userClose();
    };
    window_->onStateChanged = [self](Qt::WindowStates s) {
        if (!self) return;
        WindowState state = (s & Qt::WindowMinimized)   ? WindowState::Minimized
                            : (s & Qt::WindowMaximized) ? WindowState::Maximized
                                                        : WindowState::Normal;
        self->form_.userSetWindowState(state);
    };
    hookEvents(window_->client(), [self](QEvent* e) {
        if (!self || e->type() != QEvent::MouseMove) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        QPoint p = m->position().toPoint();
        self->form_.userMouseMove(mouseButtons(m->buttons()), shiftState(m->modifiers()), toTwips(p.x()),
                                  toTwips(p.y()));
        return false;
    });
}

void FormView::wireInput(Control& c, QWidget& w) {
    QPointer<FormView> self(this);
    w.setMouseTracking(true);

    // Mouse and focus, for every kind. After a double click Qt sends one more release, which
    // is no second click.
    auto afterDouble = std::make_shared<bool>(false);
    hookEvents(&w, [self, &c, &w, afterDouble](QEvent* e) {
        if (!self) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(e);
                QPoint p = m->position().toPoint();
                int shift = shiftState(m->modifiers());
                int x = toTwips(p.x()), y = toTwips(p.y());
                if (e->type() == QEvent::MouseMove) {
                    c.userMouseMove(mouseButtons(m->buttons()), shift, x, y);
                } else if (e->type() == QEvent::MouseButtonPress) {
                    c.userMouseDown(mouseButtons(m->button()), shift, x, y);
                } else {
                    c.userMouseUp(mouseButtons(m->button()), shift, x, y);
                    bool click = clickedByMouse(c.kind()) && m->button() == Qt::LeftButton &&
                                 w.rect().contains(p) && !*afterDouble;
                    *afterDouble = false;
                    if (click) forward(self, c, [&c] { c.userClick(); });
                }
                return false;
            }
            case QEvent::MouseButtonDblClick:
                if (clickedByMouse(c.kind())) {
                    *afterDouble = true;
                    forward(self, c, [&c] { c.userDblClick(); });
                }
                return false;
            case QEvent::FocusIn:
                if (userFocusReason(static_cast<QFocusEvent*>(e)->reason()) && c.form().activeControl() != &c)
                    c.setFocus();
                return false;
            default: return false;
        }
    });

    switch (c.kind()) {
        case Kind::CommandButton:
        case Kind::CheckBox:
        case Kind::OptionButton:
            QObject::connect(static_cast<QAbstractButton*>(&w), &QAbstractButton::clicked, &w,
                             [self, &c] { forward(self, c, [&c] { c.userClick(); }); });
            break;
        case Kind::TextBox: {
            auto& tb = static_cast<TextBox&>(c);
            // Each key goes through the model's KeyPress, which decides what goes in.
            hookEvents(&w, [self, &tb](QEvent* e) {
                if (!self) return false;
                std::optional<std::string> typed;
                if (e->type() == QEvent::KeyPress) {
                    typed = typedText(*static_cast<QKeyEvent*>(e));
                } else if (e->type() == QEvent::InputMethod) {
                    QString commit = static_cast<QInputMethodEvent*>(e)->commitString();
                    if (!commit.isEmpty()) typed = fromQString(commit);
                }
                if (!typed) return false;
                forward(self, tb, [&tb, &typed] { tb.userType(*typed); });
                return true;
            });
            // Whatever else edits the text (a paste, a cut, the delete key) replaces it whole.
            if (auto* edit = qobject_cast<QLineEdit*>(&w)) {
                QObject::connect(edit, &QLineEdit::textEdited, edit, [self, &tb](const QString& text) {
                    forward(self, tb, [&tb, text] { tb.userSetText(fromQString(text)); });
                });
            } else if (auto* editor = qobject_cast<QPlainTextEdit*>(&w)) {
                QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [self, &tb, editor] {
                    QString text = editor->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
                    forwardLater(self, editor, tb, [&tb, text] { tb.userSetText(fromQString(text)); });
                });
            }
            break;
        }
        case Kind::ListBox:
        case Kind::FileListBox:
        case Kind::DirListBox: {
            auto& list = static_cast<ListControl&>(c);
            auto* view = static_cast<QListWidget*>(&w);
            QObject::connect(view, &QListWidget::currentRowChanged, view, [self, &list, view](int row) {
                if (row < 0) return;
                forwardLater(self, view, list, [&list, row] {
                    if (row < list.listCount()) list.userChoose(list.list(row));
                });
            });
            QObject::connect(view, &QListWidget::itemDoubleClicked, view, [self, &list, view] {
                forwardLater(self, view, list, [&list] { list.userDblClick(); });
            });
            break;
        }
        case Kind::ComboBox:
        case Kind::DriveListBox: {
            auto& list = static_cast<ListControl&>(c);
            auto* combo = static_cast<QComboBox*>(&w);
            QObject::connect(combo, &QComboBox::activated, combo, [self, &list, combo](int index) {
                forwardLater(self, combo, list, [&list, index] {
                    if (index >= 0 && index < list.listCount()) list.userChoose(list.list(index));
                });
            });
            if (QLineEdit* edit = combo->lineEdit()) {
                QObject::connect(edit, &QLineEdit::textEdited, edit, [self, &list](const QString& text) {
                    forward(self, list, [&list, text] { list.userSetText(fromQString(text)); });
                });
            }
            break;
        }
        case Kind::Slider: {
            auto* slider = static_cast<QSlider*>(&w);
            QObject::connect(slider, &QSlider::valueChanged, slider, [self, &c](int v) {
                forward(self, c, [&c, v] { c.userSetValue(v); });
            });
            break;
        }
        case Kind::ListView: {
            auto& lv = static_cast<ListView&>(c);
            auto* tree = static_cast<QTreeWidget*>(&w);
            QObject::connect(tree, &QTreeWidget::itemClicked, tree, [self, &lv, tree](QTreeWidgetItem* item) {
                int index = tree->indexOfTopLevelItem(item);
                forwardLater(self, tree, lv, [&lv, index] {
                    if (index >= 0 && index < lv.itemCount()) lv.userChoose(lv.item(index).text);
                });
            });
            QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [self, &lv, tree] {
                forwardLater(self, tree, lv, [&lv] { lv.userDblClick(); });
            });
            QObject::connect(tree->header(), &QHeaderView::sectionClicked, tree, [self, &lv, tree](int column) {
                forwardLater(self, tree, lv, [&lv, column] { lv.userClickColumn(column); });
            });
            break;
        }
        case Kind::TabStrip: {
            auto& strip = static_cast<TabStrip&>(c);
            auto* tabs = static_cast<QTabWidget*>(&w);
            QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [self, &strip, tabs](int index) {
                if (index < 0) return;
                forwardLater(self, tabs, strip, [&strip, index] { strip.userChoose(strip.tabCaption(index + 1)); });
            });
            break;
        }
        default: break;
    }
}

}  // namespace vb::ui::qt
