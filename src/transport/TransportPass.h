#pragma once
// One transport pass over the pending-transport folder: each queued dictation's destination is
// read from its name, checked for room and for a write, and the file is delivered there and
// then taken out of the queue. A file that cannot be delivered stays queued, marked read-only,
// and waits out RetryCountdown passes before it is tried again.
#include <string>

#include "frame/MainWindow.h"
#include "frame/Program.h"
#include "transport/DestinationChecks.h"

namespace vb::transport {

struct TransportHooks {
    // Empty: the drive map's free space (statvfs of the mapped folder).
    FreeSpaceQuery freeSpace;
};

// The main window's (and the Activity Monitor's) transport fault light and text: shown while
// the last pass left files it could not deliver or an FTP slot's server does not take its files.
void ShowTransportFault(frame::Program& program);

class TransportPass {
public:
    static constexpr int NameLimit = 1000;

    explicit TransportPass(frame::Program& program, TransportHooks hooks = {});

    // The pass itself. It shares the processing pass's running flag: a call made while either
    // pass runs (from one of its pauses) returns at once and changes nothing.
    void TransportPendingDictations();

private:
    enum class Outcome { Delivered, Skipped, Failed };

    Outcome handleName(const std::string& name, bool firstName);
    Outcome markFailed(const std::string& queuedPath);
    void showTransportFault(bool show);
    void afterName(int TransportCount);
    void endOfPass();
    frame::MainWindow& mainWindow() const;

    frame::Program& program_;
    FreeSpaceQuery freeSpace_;
};

}  // namespace vb::transport
