#include "assembly/Assemble.h"

#include <stdexcept>

namespace vb::assembly {

void AddSubsystems(frame::Program&) {}

void StartProgram(frame::Program&) {
    throw std::logic_error("the program's start-up is not built yet");
}

}  // namespace vb::assembly
