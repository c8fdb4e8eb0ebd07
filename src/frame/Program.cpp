#include "frame/Program.h"

#include <stdexcept>

namespace vb::frame {

ui::Form& Program::form(std::string_view name) const {
    ui::Form* f = app.form(name);
    if (!f) throw std::out_of_range("the program has no window " + std::string(name));
    return *f;
}

}  // namespace vb::frame
