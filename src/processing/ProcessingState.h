#pragma once
// What the processing pass and the demographics panel keep between their steps, beside the
// program-wide record: the pass's count and guard, the panel's wait flag, its author entries
// and the optional export paths of the last filled panel.
#include <map>
#include <string>
#include <vector>

#include "frame/Program.h"
#include "platform/fs/FileSystem.h"

namespace vb::processing {

struct QueryAuthorEntry {
    std::string lastName;
    std::string numericSorter;  // the row the entry stands for
};

// Holds the "pass running" flag that the processing and transport passes share for the length
// of one pass, whatever way the pass leaves.
class PassRunningGuard {
public:
    explicit PassRunningGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~PassRunningGuard() { flag_ = false; }
    PassRunningGuard(const PassRunningGuard&) = delete;
    PassRunningGuard& operator=(const PassRunningGuard&) = delete;

private:
    bool& flag_;
};

struct ProcessingState {
    // The pass.
    bool PassRunning = false;
    int ProcessedCount = 0;
    double FileLength = 0;
    int ConversionResult = 0;
    // Pending files left for a reason only other settings mend (no author for the recorder ID,
    // an unusable name, an export folder that cannot be queued, a format that cannot be made
    // from them), each with its length and time then. Passes leave them alone while they are
    // unchanged; the next settings load forgets them all.
    std::map<std::string, fs::FileStamp> KnownSkips;

    // The panel.
    int RestoreMinimized = 0;
    bool QueryWaiting = false;
    int QueryAuthorCount = 0;
    int QueryAuthorIndex = -1;
    std::vector<QueryAuthorEntry> QueryAuthors;  // in the order of comboQueryAuthorName
    std::string OptionalExportPath[3];
    std::string OptionalExportPathName[3];
    std::string OptionalConversionStatus[3];
    std::string OptionalWavConvMode[3];
};

// The state of this program's processing; made empty on first use.
ProcessingState& processingState(const frame::Program& program);
// Starts it afresh (when the subsystem is added to a program).
void resetProcessingState(const frame::Program& program);

}  // namespace vb::processing
