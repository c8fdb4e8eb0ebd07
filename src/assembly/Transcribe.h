#pragma once
// What a headless run writes into its transcript besides boxes and beeps: every change of
// ProgramStatus and every window shown or hidden.
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/headless/Transcript.h"

namespace vb::assembly {

// Watches `app` until the returned object is destroyed (before the Application).
std::unique_ptr<ui::Observer> transcribeProgram(ui::Application& app, ui::headless::Transcript& transcript);

}  // namespace vb::assembly
