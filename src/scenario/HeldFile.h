#pragma once
#include <sys/types.h>

#include <filesystem>

namespace vb::scenario {

// A file kept open for writing by a child process until released.
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path& host);
    ~HeldFile();
    void release();

private:
    pid_t pid_ = -1;
};

}  // namespace vb::scenario
