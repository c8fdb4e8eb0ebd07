#pragma once
// Helpers shared by the tests: fresh temporary folders and the fixtures folder.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vb::test {

// A fresh, empty folder under the system temporary folder, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

// The shared fixtures folder (VOXBRIDGE_FIXTURES, else the one beside the project).
std::filesystem::path fixturesDir();
// Empty when the fixtures folder holds the files the suite reads; else one line naming the
// folder, what it lacks and how to point the tests at the right one.
std::string missingFixtures();
// The project's source folder (for data/ and tools/).
std::filesystem::path sourceDir();

void writeFile(const std::filesystem::path& p, const std::string& bytes);
// The file's bytes; a file that cannot be read is empty, but a fixture that cannot be read
// throws, naming it, so that no test goes on with a sample that is not there.
std::string readFile(const std::filesystem::path& p);

// A silent WAV of `milliseconds`: its header and 8 kHz 16-bit mono samples.
std::string silentWav(std::uint32_t milliseconds);

// The permission bits of a file or folder (the mode & 0777); a test failure when it is missing.
unsigned modeOf(const std::filesystem::path& p);

// While it lives the process creates files with the mode it asks for, unmasked: a file that
// comes out owner-only then does so by its own creation, not by the mask.
class NoCreationMask {
public:
    NoCreationMask();
    ~NoCreationMask();
    NoCreationMask(const NoCreationMask&) = delete;
    NoCreationMask& operator=(const NoCreationMask&) = delete;

private:
    unsigned saved_;
};

}  // namespace vb::test
