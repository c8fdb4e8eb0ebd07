#include "platform/audio/WavWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "platform/audio/Wav.h"
#include "support/TestSupport.h"

namespace vb::audio {
namespace {

namespace fs = std::filesystem;

std::int16_t sampleAt(std::size_t i) { return static_cast<std::int16_t>(i * 7919 % 65536); }

// Samples in uneven runs, half copied in, half made in the writer's own buffer.
bool stream(WavWriter& w, std::size_t total) {
    std::vector<std::int16_t> run;
    for (std::size_t done = 0, k = 0; done < total; ++k) {
        const std::size_t n = std::min<std::size_t>(total - done, 1 + k * 613 % 5000);
        if (k % 2) {
            run.resize(n);
            for (std::size_t i = 0; i < n; ++i) run[i] = sampleAt(done + i);
            if (!w.write(run.data(), n)) return false;
        } else {
            std::uint8_t* room = w.room(n + 17);  // more room than is then used
            if (!room) return false;
            for (std::size_t i = 0; i < n; ++i) {
                const std::int16_t v = sampleAt(done + i);
                std::memcpy(room + 2 * i, &v, 2);
            }
            if (!w.took(n)) return false;
        }
        done += n;
    }
    return true;
}

// From a few samples to past several early flushes: every sample in order,
// little-endian, after a header that tells the length.
TEST(WavWriterStream, EverySampleLandsInOrderWhateverTheLength) {
    for (const std::size_t total : {std::size_t(0), std::size_t(3), std::size_t(70'000), std::size_t(5'300'001)}) {
        SCOPED_TRACE(total);
        test::TempDir dir;
        const fs::path target = dir / "out.wav";
        {
            WavWriter w(target, 22050);
            ASSERT_TRUE(w.open());
            ASSERT_TRUE(stream(w, total));
            EXPECT_EQ(w.samplesWritten(), total);
            ASSERT_EQ(w.commit(), WavWriter::Result::Ok);
        }
        EXPECT_FALSE(fs::exists(WavWriter::temporaryPathFor(target)));
        const auto facts = readWavFacts(target);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->sampleRate, 22050u);
        EXPECT_EQ(facts->dataLength, total * 2);
        const std::string bytes = test::readFile(target);
        ASSERT_EQ(bytes.size(), 44 + total * 2);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < total; ++i) {
            const auto v = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[44 + 2 * i]) |
                                                      static_cast<unsigned char>(bytes[45 + 2 * i]) << 8);
            wrong += v != static_cast<std::uint16_t>(sampleAt(i));
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// A write the disk refuses part way (here: past the largest file the process may write) fails
// the commit, and neither the target nor the temporary file is left.
TEST(WavWriterStream, WriteRefusedMidwayFailsAndLeavesNothing) {
    test::TempDir dir;
    const fs::path target = dir / "out.wav";
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 3 * 1024 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    WavWriter::Result result;
    {
        WavWriter w(target, 16000);
        ASSERT_TRUE(w.open());
        EXPECT_FALSE(stream(w, 4'000'000));
        result = w.commit();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, WavWriter::Result::WriteFailed);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A writer given up before its commit removes what it wrote, also while an early flush may run.
TEST(WavWriterStream, WriterDroppedBeforeCommitLeavesNothing) {
    test::TempDir dir;
    {
        WavWriter w(dir / "out.wav", 16000);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(stream(w, 1'500'000));
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace vb::audio
