#pragma once
// The output and queue names of the current dictation, from its finished demographic set.
#include <optional>

#include "frame/Program.h"
#include "processing/OutputNames.h"

namespace vb::processing {

// Why NameCurrentDictation gave no name.
enum class NamingFault {
    None,
    // The set gives no usable name: an export folder that would not come back from its encoded
    // form, or a name that is no valid file name. Only other settings mend it.
    Unusable,
    // Every later second tried is taken too, or the stamp cannot be read back.
    NoFreeName,
};

// Empty when the dictation must stay pending (`fault` says why). An empty export folder gives
// a name with a leading "=", which the transport pass refuses and marks. A name already taken
// in the queue, the backup folder or the destination takes the stamp of the next second. An
// empty Priority is written as "0" in a demographic name, and the set keeps that "0".
std::optional<DictationNaming> NameCurrentDictation(frame::Program& program, NamingFault* fault = nullptr);

}  // namespace vb::processing
