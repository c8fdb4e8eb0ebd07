/*
 * Puts a navigator with four buttons in front of a record set. Calls for rows, fields and edits go
 * through source(), which makes the record set when there is none, keeps it and binds the form's
 * matching fields to it; flushEdits() works only with one that already exists. A user's press
 * comes in through userMove(), which moves the row between a mouse press and a release in the
 * middle of the button.
 */
#include "platform/ui/Data.h"

#include <algorithm>
#include <stdexcept>

#include "platform/text/BasicText.h"
#include "platform/ui/Application.h"
#include "platform/ui/BoundField.h"

namespace vb::ui {

Data::Data(Form& form, std::string name, Rect bounds) : Control(form, std::move(name), bounds) {}

Data::~Data() = default;

std::string Data::caption() const { return get(caption_); }
void Data::setCaption(const std::string& c) { assign(caption_, c, Prop::Text); }
std::string Data::databaseName() const { return get(databaseName_); }
std::string Data::recordSource() const { return get(recordSource_); }

void Data::setDatabaseName(const std::string& path) {
    assign(databaseName_, path, Prop::Path);
    source().setDatabaseName(path);
}

void Data::setRecordSource(const std::string& s) {
    assign(recordSource_, s, Prop::Path);
    source().setRecordSource(s);
}

DataSource& Data::source() {
    touch();
    if (!source_) {
        const auto& factory = app().dataSourceFactory();
        if (!factory) throw std::logic_error("no record set for data control " + name());
        auto made = factory(form(), name());
        if (!made) throw std::logic_error("no record set for data control " + name());
        // Stored before binding, because bindFormControls() goes through source_. Later calls find
        // it set and do not bind again.
        source_ = std::move(made);
        bindFormControls();
    }
    return *source_;
}

// Passing null drops the record set, so the next source() call asks the factory for a new one.
void Data::setSource(std::unique_ptr<DataSource> s) {
    source_ = std::move(s);
    if (source_) bindFormControls();
}

void Data::bindFormControls() {
    for (const auto& c : form().controls()) {
        auto* bound = dynamic_cast<BoundField*>(c.get());
        // Both callers make sure source_ is set first. A control that names this one but has no
        // field name is skipped.
        if (bound && text::IEquals(bound->dataSource(), name()) && !bound->dataField().empty()) source_->bind(*bound);
    }
}

void Data::refresh() { source().refresh(); }
void Data::moveFirst() { source().moveFirst(); }
void Data::moveNext() { source().moveNext(); }
void Data::movePrevious() { source().movePrevious(); }
void Data::moveLast() { source().moveLast(); }
bool Data::eof() { return source().eof(); }
db::Value Data::field(const std::string& n) { return source().field(n); }
std::string Data::text(const std::string& n) { return source().text(n); }
void Data::findFirst(const std::string& criteria) { source().findFirst(criteria); }
bool Data::noMatch() { return source().noMatch(); }
void Data::edit() { source().edit(); }
void Data::setField(const std::string& n, const db::Value& v) { source().setField(n, v); }
void Data::update() { source().update(); }
void Data::close() { source().close(); }
void Data::flushEdits() {
    if (source_) source_->flushEdits();
}

}  // namespace vb::ui

namespace vb::ui {

Rect Data::buttonPlace(NavigatorButton button) const {
    const Rect r = bounds();
    // A narrow control shrinks the buttons to a quarter of its width so they never overlap. At
    // 2000 by 300 the side is 300 and Next starts at 1400; at 1000 by 300 it is 250, Next starts
    // at 500 and no room is left between.
    const int side = std::min(r.height, std::max(r.width, 0) / 4);
    switch (button) {
        case NavigatorButton::First: return {0, 0, side, r.height};
        case NavigatorButton::Previous: return {side, 0, side, r.height};
        case NavigatorButton::Next: return {r.width - 2 * side, 0, side, r.height};
        case NavigatorButton::Last: return {r.width - side, 0, side, r.height};
    }
    return {};
}

UserResult Data::userMove(NavigatorButton button) {
    const Rect place = buttonPlace(button);
    // A refused press ends here, before any row is moved.
    if (auto r = userMouseDown(1, 0, place.left + place.width / 2, place.top + place.height / 2); !r) return r;
    // The press may have opened a box, disabled or hidden the navigator; the move still goes on.
    // The move is the navigator's own handler: a row it cannot write or read is said, and the
    // boxes keep what they show.
    app().runHandler([&] {
        switch (button) {
            case NavigatorButton::First: moveFirst(); break;
            case NavigatorButton::Previous: movePrevious(); break;
            case NavigatorButton::Next:
                moveNext();
                // Next on the last row runs past the end, so this steps back onto the last row.
                if (eof()) moveLast();
                break;
            case NavigatorButton::Last: moveLast(); break;
        }
    });
    userMouseUp(1, 0, place.left + place.width / 2, place.top + place.height / 2);
    return UserResult::accepted();
}

}  // namespace vb::ui
