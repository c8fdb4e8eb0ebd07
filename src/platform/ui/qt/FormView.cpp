#include "platform/ui/qt/FormView.h"

#include <QWindow>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui/qt/QtConvert.h"

namespace vb::ui::qt {

FormView::FormView(Form& form, const PictureResolver& pictures)
    : form_(form), pictures_(pictures), window_(new FormWindow) {
    window_->setObjectName(toQString(form_.name()));
    form_.ensureLoaded();
    build();
}

FormView::~FormView() {
    window_->onCloseBox = nullptr;
    window_->onStateChanged = nullptr;
    window_->onActivated = nullptr;
    window_->onExposed = nullptr;
    window_->hide();
    window_->deleteLater();
}

QWidget* FormView::widgetFor(const Control& c) const {
    auto it = widgets_.find(&c);
    return it == widgets_.end() ? nullptr : it->second;
}

QAction* FormView::actionFor(const Menu& m) const {
    auto it = actions_.find(&m);
    return it == actions_.end() ? nullptr : it->second;
}

QWidget* FormView::parentFor(const Control& c) const {
    if (Control* holder = c.container())
        if (QWidget* w = widgetFor(*holder)) return w;
    return window_->client();
}

void FormView::build() {
    // Every widget first, then into its container: a control may name a container made after it.
    for (const auto& c : form_.controls())
        if (QWidget* w = createControlWidget(*c, window_->client())) widgets_[c.get()] = w;
    for (const auto& c : form_.controls()) {
        QWidget* w = widgetFor(*c);
        if (w && c->container()) w->setParent(parentFor(*c));
    }
    std::vector<QWidget*> parents{window_->client()};
    for (const auto& c : form_.controls()) {
        QWidget* w = widgetFor(*c);
        if (!w) continue;
        mirrorAll(*c, *w, pictures_);
        wireInput(*c, *w);
        if (c->holdsControls()) parents.push_back(w);
    }
    for (QWidget* p : parents) restack(p);
    applyTabOrder();
    buildMenus();
    for (FormChange what :
         {FormChange::Caption, FormChange::Geometry, FormChange::BackColor, FormChange::Frame, FormChange::TopMost})
        mirrorWindow(what);
    wireWindow();
}

void FormView::controlChanged(Control& c, Prop p) {
    if (c.kind() == Kind::Menu) {
        mirrorMenu(static_cast<Menu&>(c), p);
        return;
    }
    QWidget* w = widgetFor(c);
    if (!w) return;
    switch (p) {
        case Prop::Style:
            if (!widgetFits(c, w)) {
                rebuild(c);
                return;
            }
            break;
        case Prop::Container: reparent(c); return;
        case Prop::ZOrder: restack(w->parentWidget()); return;
        case Prop::TabIndex: applyTabOrder(); return;
        default: break;
    }
    // Colours are only painted: while the window cannot be seen they wait for the expose that
    // shows it again, so a light blinking in an iconified window costs no widget work.
    if ((p == Prop::FillColor || p == Prop::BorderColor) && window_->unexposed()) {
        if (std::find(heldColours_.begin(), heldColours_.end(), &c) == heldColours_.end()) heldColours_.push_back(&c);
        return;
    }
    mirrorProp(c, *w, p, pictures_);
    // Whether a contained control fills its background depends on its container's colour.
    if (p == Prop::BackColor && c.holdsControls())
        for (const auto& child : form_.controls())
            if (QWidget* cw = widgetFor(*child); cw && child->container() == &c)
                mirrorProp(*child, *cw, Prop::BackColor, pictures_);
}

// Either colour, mirrored, applies both.
void FormView::mirrorHeldColours() {
    for (Control* c : std::exchange(heldColours_, {})) controlChanged(*c, Prop::FillColor);
}

void FormView::rebuild(Control& c) {
    QWidget* old = widgetFor(c);
    QWidget* parent = old->parentWidget();
    bool hadFocus = old->hasFocus();
    QWidget* fresh = createControlWidget(c, parent);
    widgets_[&c] = fresh;
    for (const auto& child : form_.controls()) {
        QWidget* cw = widgetFor(*child);
        if (!cw || child->container() != &c) continue;
        cw->setParent(fresh);
        mirrorProp(*child, *cw, Prop::BackColor, pictures_);
        mirrorProp(*child, *cw, Prop::Visible, pictures_);
    }
    mirrorAll(c, *fresh, pictures_);
    wireInput(c, *fresh);
    restack(parent);
    restack(fresh);
    applyTabOrder();
    old->hide();
    old->deleteLater();
    if (hadFocus) fresh->setFocus(Qt::OtherFocusReason);
}

void FormView::reparent(Control& c) {
    QWidget* w = widgetFor(c);
    QWidget* parent = parentFor(c);
    if (w->parentWidget() == parent) return;
    w->setParent(parent);
    for (Prop p : {Prop::Geometry, Prop::Enabled, Prop::Visible}) mirrorProp(c, *w, p, pictures_);
    restack(parent);
}

// Bottom to top: graphical controls under windowed ones, then the z-order the program set,
// then the kind's rank, then the form's order.
void FormView::restack(QWidget* parent) {
    struct Entry {
        std::tuple<int, int, int, std::size_t> key;
        QWidget* w;
    };
    std::vector<Entry> entries;
    const auto& controls = form_.controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = *controls[i];
        QWidget* w = widgetFor(c);
        if (!w || w->parentWidget() != parent) continue;
        entries.push_back({{isGraphical(c.kind()) ? 0 : 1, c.zPosition(), stackRank(c.kind()), i}, w});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (const Entry& e : entries) e.w->raise();
}

void FormView::applyTabOrder() {
    QWidget* previous = nullptr;
    for (Control* c : form_.tabOrder()) {
        QWidget* w = widgetFor(*c);
        if (!w) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void FormView::buildMenus() {
    std::vector<Menu*> top;
    for (const auto& c : form_.controls())
        if (c->kind() == Kind::Menu && !static_cast<Menu&>(*c).parentMenu()) top.push_back(static_cast<Menu*>(c.get()));
    if (top.empty()) return;
    QMenuBar* bar = window_->menuBar();
    bar->setFont(toQFont(Font{}));
    QPointer<FormView> self(this);
    for (Menu* m : top) {
        if (m->children().empty()) {
            QAction* a = bar->addAction(toQString(m->caption()));
            actions_[m] = a;
            connect(a, &QAction::triggered, a, [self, m] { forward(self, *m, [m] { m->userClick(); }); });
        } else {
            QMenu* sub = bar->addMenu(toQString(m->caption()));
            actions_[m] = sub->menuAction();
            // Opening a menu is its click: the program fills in the entries under it there.
            connect(sub, &QMenu::aboutToShow, sub, [self, m] { forward(self, *m, [m] { m->userClick(); }); });
            for (Menu* child : m->children()) addMenuEntry(*child, sub);
        }
    }
    for (const auto& [menu, action] : actions_) {
        Menu& m = const_cast<Menu&>(*menu);
        for (Prop p : {Prop::Enabled, Prop::Checked, Prop::Visible}) mirrorMenu(m, p);
    }
    updateMenuBar();
}

void FormView::addMenuEntry(Menu& m, QMenu* into) {
    QPointer<FormView> self(this);
    QAction* a = nullptr;
    if (m.separator()) {
        a = into->addSeparator();
    } else if (!m.children().empty()) {
        QMenu* sub = into->addMenu(toQString(m.caption()));
        a = sub->menuAction();
        connect(sub, &QMenu::aboutToShow, sub, [self, &m] { forward(self, m, [&m] { m.userClick(); }); });
        for (Menu* child : m.children()) addMenuEntry(*child, sub);
    } else {
        a = into->addAction(toQString(m.caption()));
        connect(a, &QAction::triggered, a, [self, &m] { forward(self, m, [&m] { m.userClick(); }); });
    }
    actions_[&m] = a;
}

void FormView::mirrorMenu(Menu& m, Prop p) {
    QAction* a = actionFor(m);
    if (!a) return;
    switch (p) {
        case Prop::Text:
            if (!a->isSeparator()) a->setText(toQString(m.caption()));
            break;
        case Prop::Visible:
            a->setVisible(m.visible());
            if (!m.parentMenu()) updateMenuBar();
            break;
        case Prop::Enabled: a->setEnabled(m.enabled()); break;
        case Prop::Checked: {
            QSignalBlocker block(a);
            a->setCheckable(m.checked());
            a->setChecked(m.checked());
            break;
        }
        default: break;
    }
}

void FormView::updateMenuBar() {
    if (!window_->hasMenuBar()) return;
    bool any = false;
    for (const auto& [menu, action] : actions_)
        if (!menu->parentMenu() && action->isVisible()) any = true;
    window_->setMenuBarShown(any);
}

void FormView::formChanged(FormChange what) { mirrorWindow(what); }

void FormView::showWindow() {
    window_->mirroring = true;
    switch (form_.windowState()) {
        case WindowState::Minimized: window_->showMinimized(); break;
        case WindowState::Maximized:
        case WindowState::Normal:
            if (window_->isMinimized()) window_->showNormal();
            else window_->show();
            break;
    }
    window_->mirroring = false;
    window_->announceFrame();
    // A window shown again while a box is open (its keep-on-top state changed) must not cover
    // the box, which the program waits on; without a window manager nobody else keeps it up.
    if (QWidget* box = QApplication::activeModalWidget(); box && box != window_) box->raise();
}

void FormView::mirrorWindow(FormChange what) {
    switch (what) {
        case FormChange::Caption: window_->setWindowTitle(toQString(form_.caption())); break;
        case FormChange::Geometry: {
            // The form's place is that of its frame's outer corner, as a window manager draws
            // it. Qt's move says so only of a window the window system does not have yet; of one
            // it has, even unmapped, it places the inside there, and the window would sit a
            // title bar higher than a window placed before the window system had it.
            QRect r = toPixels(form_.bounds());
            if (QWindow* native = window_->windowHandle(); native && native->handle())
                native->setFramePosition(r.topLeft());
            else window_->move(r.topLeft());
            window_->setClientSize(QSize(std::max(1, r.width()), std::max(1, r.height())));
            break;
        }
        case FormChange::BackColor: {
            QWidget* client = window_->client();
            QPalette pal = client->palette();
            pal.setColor(QPalette::Window, toQColor(form_.backColor()));
            client->setPalette(pal);
            break;
        }
        case FormChange::TopMost: {
            Qt::WindowFlags flags = window_->windowFlags();
            flags.setFlag(Qt::WindowStaysOnTopHint, form_.topMost());
            if (QWindow* native = window_->windowHandle()) {
                // A window the window system has already takes the flag as it stands: a new
                // flag through QWidget would make it a new window, unmapping the old one.
                window_->overrideWindowFlags(flags);
                native->setFlags(flags);
            } else {
                window_->setWindowFlags(flags);
            }
            // The flags rewrite the window manager's hints; the frame's own follow.
            window_->announceFrame();
            break;
        }
        case FormChange::Frame:
            window_->setFrame(form_.frame());
            if (form_.isShown()) showWindow();
            break;
        case FormChange::WindowState:
            if (form_.isShown()) showWindow();
            break;
        case FormChange::Shown:
            showWindow();
            mirrorWindow(FormChange::Focus);
            break;
        case FormChange::Hidden: window_->hide(); break;
        case FormChange::Focus:
            // Taken from a button between its press and its release, the focus would cost
            // the button its click.
            if (inMouseHandler_) {
                QPointer<FormView> self(this);
                QMetaObject::invokeMethod(
                    window_,
                    [self] {
                        if (self) self->mirrorWindow(FormChange::Focus);
                    },
                    Qt::QueuedConnection);
                break;
            }
            if (Control* active = form_.activeControl())
                if (QWidget* w = widgetFor(*active); w && window_->isVisible()) w->setFocus(Qt::OtherFocusReason);
            break;
        case FormChange::Loaded:
        case FormChange::Unloaded: break;
    }
}

}  // namespace vb::ui::qt
