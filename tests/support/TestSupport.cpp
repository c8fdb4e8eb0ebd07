#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vb::test {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate =
            std::filesystem::temp_directory_path() / ("vbtest-" + std::to_string(rd()) + std::to_string(attempt));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Folders a test made read-only must become writable again before they can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
    }
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path fixturesDir() {
    if (const char* env = std::getenv("VOXBRIDGE_FIXTURES"); env && *env) return env;
    return VOXBRIDGE_FIXTURES_DEFAULT;
}

std::string missingFixtures() {
    // The files the suite reads straight from the folder; the generator makes the rest.
    static const char* const kFiles[] = {
        "make_dss.py", "sp-5s.dss", "lp-5s.dss", "grundig-sample.dss", "grundig-sample-16k.wav", "jet/jet4-test2.mdb"};
    const std::filesystem::path dir = fixturesDir();
    std::string lacks;
    for (const char* f : kFiles) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(dir / f, ec)) lacks += std::string(lacks.empty() ? "" : ", ") + f;
    }
    if (lacks.empty()) return "";
    std::error_code ec;
    const std::string what = std::filesystem::is_directory(dir, ec) ? " lacks " + lacks : " was not found";
    return "The test fixtures folder " + dir.string() + what +
           ": put the shared fixtures there, or set VOXBRIDGE_FIXTURES to the folder that holds them.";
}

std::filesystem::path sourceDir() { return VOXBRIDGE_SOURCE_DIR; }

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        const auto rel = p.lexically_relative(fixturesDir());
        if (!rel.empty() && *rel.begin() != "..")
            throw std::runtime_error("the fixture " + p.string() + " was not found");
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string silentWav(std::uint32_t milliseconds) {
    const std::uint32_t data = milliseconds * 16;  // 8000 samples of 2 bytes a second
    // The 44-byte header in place, then the samples: a string grown a byte at a time trips a
    // false -Wstringop-overflow once the tests are optimised at link time.
    char header[44] = {};
    auto put = [&header](std::size_t at, std::uint32_t value, std::size_t bytes) {
        for (std::size_t i = 0; i < bytes; ++i) header[at + i] = static_cast<char>(value >> (8 * i));
    };
    std::memcpy(header, "RIFF", 4);
    put(4, 36 + data, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put(16, 16, 4);     // the format chunk's size
    put(20, 1, 2);      // PCM
    put(22, 1, 2);      // mono
    put(24, 8000, 4);   // samples a second
    put(28, 16000, 4);  // bytes a second
    put(32, 2, 2);      // bytes a sample
    put(34, 16, 2);     // bits a sample
    std::memcpy(header + 36, "data", 4);
    put(40, data, 4);
    std::string wav(header, sizeof header);
    wav.append(data, '\0');
    return wav;
}

unsigned modeOf(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

NoCreationMask::NoCreationMask() : saved_(::umask(0)) {}

NoCreationMask::~NoCreationMask() { ::umask(static_cast<mode_t>(saved_)); }

}  // namespace vb::test
