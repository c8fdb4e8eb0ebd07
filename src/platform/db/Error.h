#pragma once
// The one error of the settings database: a readable message, never a field's value.
#include <stdexcept>

namespace vb::db {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vb::db
