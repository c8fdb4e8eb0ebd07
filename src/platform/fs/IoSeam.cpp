/*
 * Routes questions and notices to one process-wide seam held in an atomic pointer. While none is
 * installed, ioSeam() returns a static base object whose answers let everything pass, so callers
 * need no null check.
 */
#include "platform/fs/IoSeam.h"

#include <atomic>
#include <cerrno>

namespace vb::fs {

namespace {

std::atomic<IoSeam*> installed{nullptr};

}  // namespace

int IoSeam::refuseWrite(const std::filesystem::path&) { return 0; }
void IoSeam::changed() {}
std::optional<std::uint64_t> IoSeam::breakCopyAfter(const LogicalPath&) { return std::nullopt; }
void IoSeam::copyBegins(const LogicalPath&) {}
bool IoSeam::held(const LogicalPath&) { return false; }

IoSeam& ioSeam() {
    static IoSeam throughToTheHost;
    IoSeam* seam = installed.load(std::memory_order_acquire);
    return seam ? *seam : throughToTheHost;
}

// The pointer is not owned: a seam must outlive its installation.
IoSeam* installIoSeam(IoSeam* seam) { return installed.exchange(seam, std::memory_order_acq_rel); }

bool writeRefused(const std::filesystem::path& host) {
    const int err = ioSeam().refuseWrite(host);
    if (err != 0) errno = err;
    return err != 0;
}

}  // namespace vb::fs
