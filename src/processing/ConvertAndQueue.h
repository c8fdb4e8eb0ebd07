#pragma once
// The last step for one dictation: the output file, its place in the transport queue under
// its queue name, its backup copy, and the pending file's removal; or, when the conversion
// to WAV fails, the DSS file set aside in DssConversionErrorFiles.
//
// Nothing is ever lost: the pending file goes only after its copy in the queue (or in the
// error folder) is complete, and no queued file or other waiting dictation is replaced.
#include <string>

#include "frame/Program.h"
#include "platform/audio/DssConverter.h"
#include "processing/OutputNames.h"

namespace vb::processing {

enum class QueueOutcome {
    Queued,            // in the queue, backed up, the pending file gone
    ConversionFailed,  // set aside in the error folder, the pending file gone
    StaysPending,      // nothing changed that matters: the file waits for a later pass
};

// The converter's output beside the pending DSS file, before it goes into the queue: the work
// stem and the format under a temporary name of our own, so that it is never listed as a
// dictation, no waiting dictation is ever taken for it, and the start-up removes one that a
// crash left.
std::string WorkFileName(const std::string& pendingName, const std::string& conversionStatus);

// "gN4" and "wav" ask for WAV output.
bool IsConvertingFormat(const std::string& conversionStatus);

// The current dictation is of a kind its format cannot be made from (a WMA or VOC recording
// under a converting format): it waits until the settings give it another format.
bool CannotTakeItsFormat(const frame::Program& program);

// For the current dictation of the demographic set, named by `naming`.
QueueOutcome ConvertAndQueueCurrentDictation(frame::Program& program, const DictationNaming& naming,
                                             audio::DssConverter& converter);

}  // namespace vb::processing
