#pragma once
// A window control bound to one field of a data control's current row.
//
// The data control fills every binding from its current row (in the order they were bound)
// whenever it moves, finds or refreshes, then clears their edited marks, so that whatever the
// fill and the change handlers it sets off write counts as no change. A control that the user
// or the program changes afterwards marks itself edited; the data control writes the fields of
// edited bindings, and only those, when it next moves, finds, refreshes, closes or flushes.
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
};

}  // namespace vb::db
