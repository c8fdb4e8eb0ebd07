#pragma once
// The one error of the settings database: a readable message, never a field's value.
#include <stdexcept>
#include <string>

namespace vb::db {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // With SQLite's result code of the failure (SQLITE_CORRUPT, SQLITE_TOOBIG ...).
    Error(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    // 0 where the failure is none of SQLite's.
    int code() const { return code_; }

private:
    int code_ = 0;
};

}  // namespace vb::db
