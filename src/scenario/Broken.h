#pragma once
#include <string>

namespace vb::scenario {

// A step that cannot be run: the scenario is broken (exit code 2).
struct Broken {
    std::string what;
};

}  // namespace vb::scenario
