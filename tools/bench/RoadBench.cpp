// The whole road for many dictations in virtual time: a recorder with N DSS dictations is
// plugged in, imported, converted and delivered. The pauses the program makes pass in virtual
// time and cost nothing; the virtual time the road took is reported beside the CPU figures.
//
//   bench_road [N]        (N dictations of 5 s, 200 unless given)
//
// Three measures in one process, by the process's CPU clock (user and system):
//  - the road: the scenario with the recorder plugged in;
//  - the baseline: the same scenario, the same N files put on the recorder and the same waits,
//    but the recorder never plugged in, so set-up, start-up and idle polling are paid and no
//    dictation moves;
//  - the byte floor: a plain copy (256 KiB reads and writes, one fsync a file) of 64 MiB, for
//    the CPU each copied byte costs.
// Decoding is measured inside the road itself: the converter keeps a tally of the converting
// thread's CPU time over its streaming part (reading the DSS blocks, decoding, resampling,
// writing the samples), two clock readings a dictation; opening, flushing and renaming the WAV
// stay in the program's own cost, as any other file's do. The bytes the road copies are what
// it writes (/proc/self/io "wchar") beyond the baseline's and the WAV samples'; its database's
// page writes count among them, which makes the byte share larger by a few KiB a dictation
// at most.
//
//   own cost = (road - baseline - streaming tally - copied bytes x byte floor) / N
//
// Everything else the program does per dictation stays in the own cost: listings, stats,
// opens, fsyncs, renames, database work, busy tests, and the kernel's own work for them.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/DssConverter.h"
#include "scenario/ScenarioRunner.h"

namespace {

namespace fs = std::filesystem;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Bytes this process has handed to write() and its kin so far.
double bytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

struct Cost {
    double cpu = 0;
    double bytes = 0;
};

template <typename F>
Cost measure(F&& f) {
    const double cpu = cpuSeconds();
    const double bytes = bytesWritten();
    f();
    return {cpuSeconds() - cpu, bytesWritten() - bytes};
}

std::string roadScenario(int count, bool plugged) {
    std::ostringstream s;
    s << "drive f removable\ninstall\nclock 2026-12-15 08:00:00\n"
         "sql \"UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '1'\"\n"
         "sql \"UPDATE Authors SET RecorderID = 'BNCH', AuthorID = '1', AuthorLastName = 'Bench', "
         "DefaultExportPath = 'C:\\Out', DefaultConversionStatus = 'gN4', DefaultWavConvMode = '16' "
         "WHERE NumericSorter = 1\"\nmkdir \"C:\\Out\"\n";
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "BNCH%04d.DSS", i);
        s << "put \"f:\\dss\\" << name << "\" fixture sp-5s.dss\n";
    }
    // Import takes a second a dictation, processing another; transport follows on its tick.
    const int importSeconds = count + 30;
    s << "start\nwait 6s\n" << (plugged ? "plug f\n" : "") << "wait " << importSeconds << "s\n"
      << (plugged ? "unplug f\n" : "") << "wait " << (count * 2 + 600) << "s\n"
      << "expect file \"C:\\Out\\*.gN4\" count " << (plugged ? count : 0) << "\n"
      << "expect empty \"C:\\Norvane\\Voxbridge\\PendingTransport\"\n";
    return s.str();
}

fs::path freshFolder(const char* what) {
    std::random_device rd;
    fs::path folder = fs::temp_directory_path() / (std::string("vbroad-") + what + std::to_string(rd()) +
                                                   std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

// A plain durable copy of `files` files of 4 MiB; returns the bytes copied.
double byteFloor(int files) {
    const fs::path folder = freshFolder("bytes");
    const std::size_t size = 4u << 20;
    {
        std::vector<char> data(size, 'x');
        std::ofstream(folder / "source", std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
    }
    double copied = 0;
    Cost cost = measure([&] {
        std::vector<char> buffer(256 * 1024);
        for (int i = 0; i < files; ++i) {
            const int in = ::open((folder / "source").c_str(), O_RDONLY | O_CLOEXEC);
            const fs::path target = folder / ("copy" + std::to_string(i));
            const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ssize_t n;
            while ((n = ::read(in, buffer.data(), buffer.size())) > 0)
                if (::write(out, buffer.data(), static_cast<std::size_t>(n)) == n) copied += static_cast<double>(n);
            ::fsync(out);
            ::close(out);
            ::close(in);
            ::unlink(target.c_str());
        }
    });
    fs::remove_all(folder);
    return cost.cpu / copied;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_road [N > 0]\n");
        return 2;
    }

    std::ostringstream out, ignored;
    vb::scenario::RunOutcome outcome;
    const vb::audio::StreamingTally tallyBefore = vb::audio::streamingTally();
    const Cost road = measure([&] { outcome = vb::scenario::runScenarioText(roadScenario(count, true), {}, out); });
    const vb::audio::StreamingTally tallyAfter = vb::audio::streamingTally();
    const Cost baseline = measure([&] { vb::scenario::runScenarioText(roadScenario(count, false), {}, ignored); });
    const double perByte = byteFloor(16);

    const double streaming = static_cast<double>(tallyAfter.cpuNanos - tallyBefore.cpuNanos) / 1e9;
    const double sampleBytes = static_cast<double>(tallyAfter.sampleBytes - tallyBefore.sampleBytes);
    const double roadBytes = road.bytes - baseline.bytes - sampleBytes;
    const double own = road.cpu - baseline.cpu - streaming - roadBytes * perByte;
    std::printf("%s", out.str().c_str());
    std::printf("road of %d dictations: %.3f s CPU, %.2f ms CPU per dictation (import, conversion to 16 kHz WAV, "
                "backups, delivery); the road, with the pauses the program makes, ran in %d s of virtual time\n",
                count, road.cpu, road.cpu * 1000 / count, 6 + (count + 30) + count * 2 + 600);
    std::printf("  baseline (same set-up, start and waits, recorder never plugged in): %.3f s CPU\n", baseline.cpu);
    std::printf("  decoding (the converter's streaming, measured in the road): %.2f ms CPU per dictation\n",
                streaming * 1000 / count);
    std::printf("  bytes copied: %.0f KiB per dictation at %.2f ms CPU per MiB (plain copy with fsync): "
                "%.2f ms CPU per dictation\n",
                roadBytes / 1024 / count, perByte * 1000 * (1 << 20), roadBytes * perByte * 1000 / count);
    std::printf("own cost per dictation at %d: %.2f ms CPU\n", count, own * 1000 / count);
    return outcome.exitCode();
}
