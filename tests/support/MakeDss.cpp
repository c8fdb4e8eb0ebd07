/*
 * Builds DSS samples by composing one Python script and running it through the shell, and derives
 * test data from the results. Paths and options pass through two layers of quoting, first as
 * Python literals, then as a single shell word. The other helpers work on bytes already made: they
 * overwrite audio frames, decode WAV samples or cut a file short.
 */
#include "support/MakeDss.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/audio/Wav.h"
#include "support/TestSupport.h"

namespace vb::test {
namespace {

// A quote inside the text closes the string, adds an escaped quote and reopens it: a'b becomes
// 'a'\''b'.
std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A Python string literal for any text (repr of the UTF-8 bytes, decoded back).
std::string pythonText(const std::string& s) {
    std::string lit = "b'";
    static const char* hex = "0123456789abcdef";
    // Every byte is escaped, 'A' as \x41, so quotes, backslashes and line breaks in a path cannot
    // end the literal.
    for (unsigned char c : s) {
        lit += "\\x";
        lit += hex[c >> 4];
        lit += hex[c & 15];
    }
    return lit + "'.decode('utf-8')";
}

}  // namespace

void makeDss(const std::vector<DssSample>& samples) {
    if (samples.empty()) return;
    std::string script = "import sys; sys.dont_write_bytecode = True; sys.path.insert(0, " +
                         pythonText(fixturesDir().string()) + "); import make_dss\n";
    for (const auto& s : samples) {
        script += "make_dss.main([" + pythonText(s.out.string());
        for (const auto& o : s.options) script += ", " + pythonText(o);
        script += "])\n";
    }
    const std::string command = "python3 -c " + shellQuoted(script);
    if (std::system(command.c_str()) != 0) throw std::runtime_error("make_dss.py failed: " + script);
}

void makeDss(const std::filesystem::path& out, const std::vector<std::string>& options) {
    makeDss({DssSample{out, options}});
}

std::string withFramesFilled(const std::string& dss, unsigned char fill) {
    constexpr std::size_t block = 512, blockHeader = 6;
    std::string out = dss;
    // The first byte of the file counts its header blocks. With 2, audio starts at 1024 and the
    // first block is filled from 1030 to 1535; a short last block is filled only to the end of the
    // file.
    const std::size_t headerBlocks = out.empty() ? 0 : static_cast<unsigned char>(out[0]);
    for (std::size_t at = headerBlocks * block; at < out.size(); at += block)
        for (std::size_t i = at + blockHeader; i < std::min(at + block, out.size()); ++i)
            out[i] = static_cast<char>(fill);
    return out;
}

std::vector<std::int16_t> samplesOf(const std::filesystem::path& wav) {
    const auto facts = audio::readWavFacts(wav);
    if (!facts) return {};
    const std::string bytes = readFile(wav);
    std::vector<std::int16_t> s;
    // Takes the sample data to be the last thing in the file: 1000 bytes with a data length of 956
    // start at 44. Pairs are little-endian, so 34 12 gives 0x1234, and an odd last byte is
    // dropped.
    for (std::size_t i = bytes.size() - facts->dataLength; i + 1 < bytes.size(); i += 2)
        s.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    return s;
}

void writeTruncated(const std::filesystem::path& from, const std::filesystem::path& to, std::size_t bytes) {
    // A count beyond the file's size copies all of it.
    writeFile(to, readFile(from).substr(0, bytes));
}

}  // namespace vb::test
