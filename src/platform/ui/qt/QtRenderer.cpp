/*
 * Keeps one FormView for each form that has been shown and passes the model's change notices on to
 * it. A view is made at the form's first Shown notice and destroyed at Unloaded; in between,
 * lookups and changes go through the map keyed by the form's address. The wait cursor belongs to
 * the whole application and is handled here.
 */
#include "platform/ui/qt/QtRenderer.h"

#include <QApplication>
#include <QCursor>

#include "platform/ui/qt/FormView.h"

namespace vb::ui::qt {

QtRenderer::QtRenderer(Application& app) : app_(app) {
    // Forms shown before the renderer existed sent their notice to nobody here, so it is replayed
    // for them.
    app_.addObserver(*this);
    for (const auto& f : app_.forms())
        if (f->loaded() && f->isShown()) formChanged(*f, FormChange::Shown);
}

QtRenderer::~QtRenderer() {
    // Unregistering comes first, so that no notice arrives while the views are being destroyed.
    app_.removeObserver(*this);
    views_.clear();
    if (waitCursor_) QApplication::restoreOverrideCursor();
}

FormView* QtRenderer::view(const Form& f) const {
    auto it = views_.find(&f);
    return it == views_.end() ? nullptr : it->second.get();
}

QWidget* QtRenderer::window(const Form& f) const {
    FormView* v = view(f);
    return v ? &v->window() : nullptr;
}

QWidget* QtRenderer::widget(const Control& c) const {
    FormView* v = view(c.form());
    return v ? v->widgetFor(c) : nullptr;
}

QAction* QtRenderer::menuAction(const Menu& m) const {
    FormView* v = view(m.form());
    return v ? v->actionFor(m) : nullptr;
}

void QtRenderer::controlChanged(Control& c, Prop p) {
    // Timers have no widget, and the polling switches its timer many times a second.
    if (c.kind() == Kind::Timer) return;
    if (FormView* v = view(c.form())) v->controlChanged(c, p);
}

void QtRenderer::formChanged(Form& f, FormChange what) {
    if (what == FormChange::Unloaded) {
        views_.erase(&f);
        return;
    }
    FormView* v = view(f);
    if (!v) {
        // Earlier changes need no record: the view is built from the form as it stands when shown.
        if (what != FormChange::Shown) return;
        v = views_.emplace(&f, std::make_unique<FormView>(f, pictureResolver)).first->second.get();
    }
    // A new view needs this Shown too, since its window is built hidden.
    v->formChanged(what);
}

void QtRenderer::applicationChanged(AppChange what) {
    if (what == AppChange::Ended) {
        for (auto& [form, v] : views_) v->window().hide();
        return;
    }
    bool wait = app_.mousePointer() == MousePointer::Hourglass;
    // Qt stacks override cursors, so each set needs exactly one restore; acting only on a change
    // keeps them paired.
    if (wait == waitCursor_) return;
    waitCursor_ = wait;
    if (wait) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else QApplication::restoreOverrideCursor();
}

}  // namespace vb::ui::qt
