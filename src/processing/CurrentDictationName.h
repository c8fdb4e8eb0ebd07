#pragma once
// The output and queue names of the current dictation, from its finished demographic set.
#include <optional>

#include "frame/Program.h"
#include "processing/OutputNames.h"

namespace vb::processing {

// Empty when the dictation must stay pending: no export folder, one that would not come back
// from its encoded form, or a name that is no valid file name. An empty Priority is written
// as "0" in a demographic name, and the set keeps that "0".
std::optional<DictationNaming> NameCurrentDictation(frame::Program& program);

}  // namespace vb::processing
