// The user's input, handed to the model's user entry points. The model decides what happens;
// afterwards its resulting state is written back into the widget.
#include <QAbstractButton>
#include <QAbstractScrollArea>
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

#include <algorithm>
#include <memory>
#include <vector>
#include <optional>

#include "platform/ui/Data.h"
#include "platform/ui/FileControls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Lists.h"
#include "platform/ui/TabStrip.h"
#include "platform/text/Utf8.h"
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

// Plain widgets with no click signal of their own get their clicks from the mouse, and so does
// a text box the program answers clicks on: the editor keeps its own clicks to itself.
bool clickedByMouse(const Control& c) {
    const Kind k = c.kind();
    return k == Kind::Label || k == Kind::Image || k == Kind::PictureBox || k == Kind::Frame ||
           (k == Kind::TextBox && c.onClick);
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

void FormView::forwardLater(const QPointer<FormView>& self, QWidget* context, Control& c, std::function<void()> act) {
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
    window_->onExposed = [self] {
        if (self) self->mirrorHeldColours();
    };
    // Activation comes from the window system, after the show that caused it: the model's
    // Activate runs once its own work has returned.
    window_->onActivated = [self] {
        if (!self) return;
        QMetaObject::invokeMethod(
            self->window_,
            [self] {
                if (self && self->window_->isActiveWindow()) self->form_.userActivate();
            },
            Qt::QueuedConnection);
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
    // is no second click. The mouse of a composite widget (a list's rows, an editable combo
    // box's text) goes to its inner part; its place is told in the control's own terms.
    auto afterDouble = std::make_shared<bool>(false);
    auto mouseFrom = [self, &c, &w, afterDouble](QWidget* source) {
        source->setMouseTracking(true);
        hookEvents(source, [self, &c, &w, source, afterDouble](QEvent* e) {
            if (!self) return false;
            switch (e->type()) {
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonRelease:
                case QEvent::MouseMove: {
                    auto* m = static_cast<QMouseEvent*>(e);
                    QPoint p = m->position().toPoint();
                    if (source != &w) p = source->mapTo(&w, p);
                    int shift = shiftState(m->modifiers());
                    int x = toTwips(p.x()), y = toTwips(p.y());
                    if (e->type() == QEvent::MouseMove) {
                        c.userMouseMove(mouseButtons(m->buttons()), shift, x, y);
                    } else if (e->type() == QEvent::MouseButtonPress) {
                        self->inMouseHandler_ = true;
                        c.userMouseDown(mouseButtons(m->button()), shift, x, y);
                        if (self) self->inMouseHandler_ = false;
                    } else {
                        self->inMouseHandler_ = true;
                        c.userMouseUp(mouseButtons(m->button()), shift, x, y);
                        if (!self) return false;
                        self->inMouseHandler_ = false;
                        bool click =
                            clickedByMouse(c) && m->button() == Qt::LeftButton && w.rect().contains(p) && !*afterDouble;
                        *afterDouble = false;
                        if (click) forward(self, c, [&c] { c.userClick(); });
                    }
                    return false;
                }
                case QEvent::MouseButtonDblClick:
                    if (clickedByMouse(c)) {
                        *afterDouble = true;
                        forward(self, c, [&c] { c.userDblClick(); });
                    }
                    return false;
                default: return false;
            }
        });
    };
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&w)) {
        mouseFrom(area->viewport());
    } else {
        mouseFrom(&w);
        if (auto* combo = qobject_cast<QComboBox*>(&w); combo && combo->lineEdit()) mouseFrom(combo->lineEdit());
    }
    hookEvents(&w, [&c](QEvent* e) {
        if (e->type() == QEvent::FocusIn && userFocusReason(static_cast<QFocusEvent*>(e)->reason()) &&
            c.form().activeControl() != &c)
            c.setFocus();
        return false;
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
            // Each key goes through the model's KeyPress, which decides what goes in, at the
            // editor's caret or over its selection.
            hookEvents(&w, [self, &tb, &w](QEvent* e) {
                if (!self) return false;
                std::optional<std::string> typed;
                if (e->type() == QEvent::KeyPress) {
                    typed = typedText(*static_cast<QKeyEvent*>(e));
                } else if (e->type() == QEvent::InputMethod) {
                    QString commit = static_cast<QInputMethodEvent*>(e)->commitString();
                    if (!commit.isEmpty()) typed = fromQString(commit);
                }
                if (!typed) return false;
                EditorSelection sel = editorSelection(w);
                forward(self, tb, [&tb, &typed, sel] {
                    tb.setSelection(sel.start, sel.length);
                    tb.userType(*typed);
                });
                return true;
            });
            // Whatever else edits the text (a paste, a cut, the delete key, a drop) is read
            // back as the change it made: what it put in at the cursor is typed, key by key,
            // so the box's key rules see a paste too; what it only took out is an edit.
            // The plain editor's signal comes while it is still changing itself: the model
            // answers once it has returned.
            auto edited = [self, &tb, &w](bool later) {
                auto act = [self, &tb, &w, later](std::function<void()> f) {
                    if (later) forwardLater(self, &w, tb, std::move(f));
                    else forward(self, tb, f);
                };
                std::string before = tb.text();
                std::string after = editorModelText(w);
                EditorSelection sel = editorSelection(w);
                std::vector<char32_t> a = text::utf8::decode(before), b = text::utf8::decode(after);
                const int kept = static_cast<int>(b.size()) - sel.caret;  // text after the cursor
                int prefix = 0;
                const int prefixLimit = std::min<int>(sel.caret, static_cast<int>(a.size()) - kept);
                while (prefix < prefixLimit &&
                       a[static_cast<std::size_t>(prefix)] == b[static_cast<std::size_t>(prefix)])
                    ++prefix;
                bool suffixKept = kept >= 0 && kept <= static_cast<int>(a.size()) &&
                                  std::equal(a.end() - kept, a.end(), b.end() - kept);
                if (!suffixKept || prefix >= sel.caret) {
                    act([&tb, after, sel] { tb.userEdit(after, sel.caret); });
                    return;
                }
                std::string inserted;
                for (int i = prefix; i < sel.caret; ++i) {
                    // A line end goes in as the one key that types it.
                    char32_t ch = b[static_cast<std::size_t>(i)];
                    if (ch == U'\n' && !inserted.empty() && inserted.back() == '\r') continue;
                    text::utf8::append(inserted, ch);
                }
                const int removed = static_cast<int>(a.size()) - kept - prefix;
                act([&tb, inserted, prefix, removed] {
                    tb.setSelection(prefix, removed);
                    tb.userType(inserted);
                });
            };
            if (auto* edit = qobject_cast<QLineEdit*>(&w)) {
                QObject::connect(edit, &QLineEdit::textEdited, edit, [edited] { edited(false); });
            } else if (auto* editor = qobject_cast<QPlainTextEdit*>(&w)) {
                QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [edited] { edited(true); });
            }
            break;
        }
        case Kind::ListBox:
        case Kind::FileListBox:
        case Kind::DirListBox: {
            auto& list = static_cast<ListControl&>(c);
            auto* view = static_cast<QListWidget*>(&w);
            // Rows are picked by their place, never by their text: two may read the same.
            QObject::connect(view, &QListWidget::currentRowChanged, view, [self, &list, view](int row) {
                int index = modelIndexOfRow(*view, row);
                if (index < 0) return;
                forwardLater(self, view, list, [&list, index] { list.userChooseIndex(index); });
            });
            if (c.kind() == Kind::DirListBox) {
                // A double click or Enter opens the folder of the row.
                auto& dir = static_cast<DirListBox&>(c);
                auto open = [self, &dir, view](QListWidgetItem* item) {
                    if (!item) return;
                    std::string folder = fromQString(item->data(kPathRole).toString());
                    forwardLater(self, view, dir, [&dir, folder] {
                        dir.userOpen(folder);
                        dir.userDblClick();
                    });
                };
                QObject::connect(view, &QListWidget::itemDoubleClicked, view, open);
                hookEvents(view, [view, open](QEvent* e) {
                    if (e->type() != QEvent::KeyPress) return false;
                    int key = static_cast<QKeyEvent*>(e)->key();
                    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
                    open(view->currentItem());
                    return true;
                });
            } else {
                QObject::connect(view, &QListWidget::itemDoubleClicked, view, [self, &list, view] {
                    forwardLater(self, view, list, [&list] { list.userDblClick(); });
                });
            }
            break;
        }
        case Kind::ComboBox:
        case Kind::DriveListBox: {
            auto& list = static_cast<ListControl&>(c);
            auto* combo = static_cast<QComboBox*>(&w);
            QObject::connect(combo, &QComboBox::activated, combo, [self, &list, combo](int index) {
                forwardLater(self, combo, list, [&list, index] { list.userChooseIndex(index); });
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
            QObject::connect(slider, &QSlider::valueChanged, slider,
                             [self, &c](int v) { forward(self, c, [&c, v] { c.userSetValue(v); }); });
            break;
        }
        case Kind::ListView: {
            auto& lv = static_cast<ListView&>(c);
            auto* tree = static_cast<QTreeWidget*>(&w);
            QObject::connect(tree, &QTreeWidget::itemClicked, tree, [self, &lv, tree](QTreeWidgetItem* item) {
                int index = tree->indexOfTopLevelItem(item);
                forwardLater(self, tree, lv, [&lv, index] { lv.userChooseIndex(index); });
            });
            QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree,
                             [self, &lv, tree] { forwardLater(self, tree, lv, [&lv] { lv.userDblClick(); }); });
            QObject::connect(tree->header(), &QHeaderView::sectionClicked, tree, [self, &lv, tree](int column) {
                forwardLater(self, tree, lv, [&lv, column] { lv.userClickColumn(column); });
            });
            break;
        }
        case Kind::Data: {
            // A press on a button runs the control's MouseDown, then moves it.
            auto& data = static_cast<Data&>(c);
            auto& navigator = static_cast<NavigatorWidget&>(w);
            for (NavigatorButton b :
                 {NavigatorButton::First, NavigatorButton::Previous, NavigatorButton::Next, NavigatorButton::Last})
                QObject::connect(navigator.button(b), &QAbstractButton::clicked, &navigator,
                                 [self, &data, b] { forward(self, data, [&data, b] { data.userMove(b); }); });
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
