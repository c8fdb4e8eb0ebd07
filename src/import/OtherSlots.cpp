/*
 * Gives four slot polls empty bodies: a call returns with nothing changed.
 */
#include "import/RecorderSlots.h"

namespace vb::import {

void PollImportPaths(frame::Program&) {}
void PollSanyoRecorder(frame::Program&) {}
void PollPhilipsRecorder(frame::Program&) {}
void PollRcaRecorder(frame::Program&) {}

}  // namespace vb::import
