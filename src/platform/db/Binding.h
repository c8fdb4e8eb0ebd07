#pragma once
// A window control bound to one field of a data control's current row.
//
// The data control fills every binding from its current row (in the order they were bound)
// whenever it moves, finds or refreshes. The fill itself is no change. What the change handlers
// it sets off leave in a control is the row's value, and counts as an edit where it differs from
// what the fill put in (a stored text merely cut short by a typing filter stays as stored). A
// control that the user or the program changes afterwards marks itself edited; the data control
// writes the fields of edited bindings, and only those, when it next moves, finds, refreshes,
// closes or flushes.
#include <string>

#include "platform/db/Value.h"

namespace vb::db {

class Binding {
public:
    virtual ~Binding() = default;
    virtual std::string dataField() const = 0;
    virtual void fillFromField(const Value& v) = 0;
    virtual Value boundValue() const = 0;
    virtual bool editedSinceFill() const = 0;
    virtual void clearEdited() = 0;
    // The whole row is filled: a value a change rule left in the control in place of what the
    // fill put in is an edit of the row; otherwise the control holds no edit.
    virtual void settleFill() { clearEdited(); }
};

}  // namespace vb::db
