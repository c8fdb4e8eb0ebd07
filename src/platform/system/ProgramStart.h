#pragma once
// Starting another program (the word processor) by its path and an argument vector, never
// through a shell, without waiting for it.
#include <string>
#include <vector>

namespace vb::sys {

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // `program` is a host path, or a bare name looked up on PATH. False with lastError() when
    // it could not be started.
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments) = 0;
    const std::string& lastError() const { return error_; }

protected:
    std::string error_;
};

// Whether `path` is an absolute host path to a file this user may run.
bool isHostProgram(const std::string& path);

// A real process, detached: it outlives nothing of ours and leaves no zombie behind.
class ProcessStarter final : public ProgramStarter {
public:
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
};

// Starts nothing.
class NoProgramStarter final : public ProgramStarter {
public:
    bool start(const std::string&, const std::vector<std::string>&) override {
        error_ = "no program can be started here";
        return false;
    }
};

}  // namespace vb::sys
