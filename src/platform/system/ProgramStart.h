#pragma once
// Starting another program (the word processor) by its path and an argument vector, never
// through a shell, without waiting for it.
#include <optional>
#include <string>
#include <vector>

namespace vb::sys {

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // `program` is a host path, or a bare name looked up on PATH. False with lastError() when
    // it could not be started.
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // The same for a program that hands its file on to another one and then ends (a desktop
    // opener), whose exit status tells whether that worked: the number to ask exitStatus
    // with, or nullopt with lastError() when it could not be started.
    virtual std::optional<int> startOpener(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // How a program of startOpener ended: nullopt while it still runs, then its exit status
    // once (a program ended by a signal: 128 and the signal's number). Never waits.
    virtual std::optional<int> exitStatus(int started) = 0;
    const std::string& lastError() const { return error_; }

protected:
    std::string error_;
};

// Whether `path` is an absolute host path to a file this user may run.
bool isHostProgram(const std::string& path);

// A real process, detached: it outlives nothing of ours and leaves no zombie behind.
// An opener is started in a session of its own and stays our child until exitStatus has
// reaped it.
class ProcessStarter final : public ProgramStarter {
public:
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
    std::optional<int> startOpener(const std::string& program, const std::vector<std::string>& arguments) override;
    std::optional<int> exitStatus(int started) override;
};

// Starts nothing.
class NoProgramStarter final : public ProgramStarter {
public:
    bool start(const std::string&, const std::vector<std::string>&) override {
        error_ = "no program can be started here";
        return false;
    }
    std::optional<int> startOpener(const std::string& program, const std::vector<std::string>& arguments) override {
        start(program, arguments);
        return std::nullopt;
    }
    std::optional<int> exitStatus(int) override { return 1; }
};

}  // namespace vb::sys
