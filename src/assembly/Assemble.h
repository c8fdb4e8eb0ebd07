#pragma once
// Puts the whole program together: every subsystem registers its windows and operations with
// the Program, then the start-up runs as the platform starts a program.
#include <filesystem>
#include <memory>
#include <string>

#include "frame/Program.h"

namespace vb::assembly {

// Registers the windows and operations of every subsystem; throws std::logic_error when one is
// left unregistered (frame::RequireAssembled).
void AddSubsystems(frame::Program& program);

// Starts the program: the start-up window loads and its load does the start-up work. Returns
// when the start-up work is done (the program then runs on its timers), or throws what the
// backend throws when the program ends during it.
void StartProgram(frame::Program& program);

}  // namespace vb::assembly
