/*
 * Keeps one ProcessingState per Program, keyed by its address; a reset assigns over the entry, so
 * references handed out earlier stay valid.
 */
#include "processing/ProcessingState.h"

#include <map>

namespace vb::processing {

namespace {
std::map<const frame::Program*, ProcessingState>& states() {
    static std::map<const frame::Program*, ProcessingState> all;
    return all;
}
}  // namespace

ProcessingState& processingState(const frame::Program& program) { return states()[&program]; }

void resetProcessingState(const frame::Program& program) { states()[&program] = ProcessingState{}; }

}  // namespace vb::processing
