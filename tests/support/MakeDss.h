#pragma once
// Generated DSS samples for tests: runs the fixtures' make_dss.py with python3.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vb::test {

struct DssSample {
    std::filesystem::path out;
    std::vector<std::string> options;  // make_dss.py's options, e.g. {"--mode", "lp"}
};

// Writes every sample in one run of the generator (starting python is the slow part);
// throws when the generator fails.
void makeDss(const std::vector<DssSample>& samples);
void makeDss(const std::filesystem::path& out, const std::vector<std::string>& options = {});

// The DSS file `dss` with every byte of its audio frames set to `fill` (its header blocks and
// the six-byte header of each audio block kept): a recording of nothing, as a recorder writes
// all-zero frames or erased flash reads back as 0xFF.
std::string withFramesFilled(const std::string& dss, unsigned char fill);

// The 16-bit samples of a WAV file; none when it is not one.
std::vector<std::int16_t> samplesOf(const std::filesystem::path& wav);

// The first `bytes` bytes of `from`, written to `to`.
void writeTruncated(const std::filesystem::path& from, const std::filesystem::path& to, std::size_t bytes);

}  // namespace vb::test
