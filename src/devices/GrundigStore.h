#pragma once
// The presets of the Grundig Data tab (Clear, Legal, Medical) and the three stored custom
// configurations, each a file of 27 quoted lines in the installation folder.
#include <string>

#include "frame/Program.h"

namespace vb::devices {

enum class GrundigPreset { Clear, Legal, Medical };

void ApplyGrundigPreset(frame::Program& program, GrundigPreset preset);
// Slots 1 to 3.
void StoreCustomConfiguration(frame::Program& program, int slot);
void RecallCustomConfiguration(frame::Program& program, int slot);

std::string CustomConfigurationPath(int slot);

void WireGrundigStore(frame::Program& program);

}  // namespace vb::devices
