// The whole road for many dictations in virtual time: a recorder with N DSS dictations is
// plugged in, imported, converted and delivered. The pauses the program makes pass in virtual
// time and cost nothing; the virtual time the road took is reported beside the CPU figures.
//
//   bench_road [N] [--runs R]     (N dictations of 5 s, 200 unless given; R rounds, 3 unless given)
//
// Each round makes four measures in this process, by its CPU clock (user and system):
//  - the road: the scenario with the recorder plugged in;
//  - the baseline: the same scenario, the same N files put on the recorder and the same waits,
//    but the recorder never plugged in, so set-up, start-up and idle polling are paid and no
//    dictation moves; the work folders of both are removed outside the measure;
//  - the byte floor: an in-kernel copy (copy_file_range, one fsync a file) of 64 MiB, for the
//    CPU each copied byte costs;
//  - the durable floor: the file work the road's copies cannot do without, done plainly for N
//    dictations in folders of their own: each step the road takes with a dictation's files
//    (two copies from the recorder, the WAV written, moved into the queue, its backup, its
//    delivery, the three deletions), each new file written under a temporary name, flushed,
//    renamed into place and its folder flushed, as the program does.
// Decoding is measured inside the road itself: the converter keeps a tally of the converting
// thread's CPU time over its streaming part (reading the DSS blocks, decoding, resampling, and
// writing the samples as its buffer fills), two clock readings a dictation; opening, flushing
// and renaming the WAV stay in the program's own cost, as any other file's do. The bytes the
// road copies are what it writes (/proc/self/io "wchar") beyond the baseline's and the WAV
// samples'; its database's page writes count among them, a few KiB a dictation at most.
//
//   own cost = (road - baseline - decoding - copied bytes x byte floor) / N
//   overhead = (road - baseline - decoding - durable floor) / N
//
// The own cost keeps everything the program does per dictation apart from decoding and moving
// bytes: listings, stats, opens, fsyncs, renames, database work, busy tests, and the kernel's
// work for them. The overhead is what is left of it over the plain durable file work. Each is
// given as the median of the rounds, beside the lowest and the highest.
//
// Every folder goes under the temporary folder (TMPDIR). On a disk, flushes and the file
// system's own bookkeeping for new and removed files take most of the own cost, and vary with
// what else the machine writes; with TMPDIR on a tmpfs (/dev/shm) a flush costs nothing and
// the figures show the program's own work alone.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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
    s << "start\nwait 6s\n"
      << (plugged ? "plug f\n" : "") << "wait " << importSeconds << "s\n"
      << (plugged ? "unplug f\n" : "") << "wait " << (count * 2 + 600) << "s\n"
      << "expect file \"C:\\Out\\*.gN4\" count " << (plugged ? count : 0) << "\n"
      << "expect empty \"C:\\Norvane\\Voxbridge\\PendingTransport\"\n";
    return s.str();
}

fs::path freshFolder(const char* what) {
    std::random_device rd;
    fs::path folder =
        fs::temp_directory_path() / (std::string("vbroad-") + what + std::to_string(rd()) + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

// `from` copied into a new file `to` in the kernel, flushed; false on any failure.
bool copyDurably(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = in >= 0 && out >= 0;
    ssize_t n = 0;
    while (ok && (n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0)) > 0) {}
    ok = ok && n == 0 && ::fsync(out) == 0;
    if (out >= 0) ::close(out);
    if (in >= 0) ::close(in);
    return ok;
}

bool syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

// A file made whole under a temporary name in `folder`, then renamed to `name`, the folder flushed.
bool renameIntoPlace(const fs::path& folder, const std::string& name) {
    return ::rename((folder / ("." + name + ".tmp")).c_str(), (folder / name).c_str()) == 0 && syncFolder(folder);
}

// CPU per byte of an in-kernel durable copy of 16 files of 4 MiB.
double byteFloor() {
    const fs::path folder = freshFolder("bytes");
    const std::size_t size = 4u << 20;
    {
        std::vector<char> data(size, 'x');
        std::ofstream(folder / "source", std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
    }
    const int files = 16;
    const Cost cost = measure([&] {
        for (int i = 0; i < files; ++i) {
            const fs::path target = folder / ("copy" + std::to_string(i));
            copyDurably(folder / "source", target);
            ::unlink(target.c_str());
        }
    });
    fs::remove_all(folder);
    return cost.cpu / (static_cast<double>(size) * files);
}

// The road's file work for `count` dictations, done plainly; the CPU it took, or a negative
// figure when a step failed.
double durableFloor(int count, const fs::path& dss) {
    const fs::path root = freshFolder("floor");
    const fs::path recorder = root / "recorder", original = root / "original", pending = root / "pending",
                   queue = root / "queue", backup = root / "backup", out = root / "out";
    for (const auto& f : {recorder, original, pending, queue, backup, out}) fs::create_directories(f);
    // The WAV the converter makes of the dictation: a header and 5 s of 16-bit samples at 16 kHz.
    const std::vector<char> wav(44 + 5 * 16000 * 2, 'w');
    for (int i = 0; i < count; ++i) fs::copy_file(dss, recorder / ("R" + std::to_string(i) + ".DSS"));
    bool ok = true;
    const Cost cost = measure([&] {
        for (int i = 0; i < count && ok; ++i) {
            const std::string n = std::to_string(i);
            const fs::path source = recorder / ("R" + n + ".DSS");
            // Import: the original's backup, the pending copy, the recorder's file gone.
            ok = copyDurably(source, original / (".O" + n + ".tmp")) && renameIntoPlace(original, "O" + n) &&
                 copyDurably(source, pending / (".P" + n + ".tmp")) && renameIntoPlace(pending, "P" + n) &&
                 ::unlink(source.c_str()) == 0;
            // Processing: the WAV written and moved into the queue, its backup, the pending file gone.
            const int fd =
                ::open((pending / (".W" + n + ".tmp")).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ok = ok && fd >= 0 && ::write(fd, wav.data(), wav.size()) == static_cast<ssize_t>(wav.size()) &&
                 ::fsync(fd) == 0;
            if (fd >= 0) ::close(fd);
            ok = ok && renameIntoPlace(pending, "W" + n) &&
                 ::rename((pending / ("W" + n)).c_str(), (queue / ("Q" + n)).c_str()) == 0 && syncFolder(queue) &&
                 syncFolder(pending) && copyDurably(queue / ("Q" + n), backup / (".B" + n + ".tmp")) &&
                 renameIntoPlace(backup, "B" + n) && ::unlink((pending / ("P" + n)).c_str()) == 0;
            // Delivery: the copy in the destination, the queued file gone.
            ok = ok && copyDurably(queue / ("Q" + n), out / (".D" + n + ".tmp")) && renameIntoPlace(out, "D" + n) &&
                 ::unlink((queue / ("Q" + n)).c_str()) == 0;
        }
    });
    fs::remove_all(root);
    return ok ? cost.cpu : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 200, rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) rounds = std::atoi(argv[++i]);
        else count = std::atoi(argv[i]);
    }
    if (count <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: bench_road [N > 0] [--runs R > 0]\n");
        return 2;
    }
    const fs::path dss = vb::scenario::defaultFixturesFolder() / "sp-5s.dss";

    std::vector<double> owns, overheads, totals, decodings, bytesEach, floors;
    int exitCode = 0;
    std::string transcript;
    for (int round = 0; round < rounds; ++round) {
        std::ostringstream out, ignored;
        vb::scenario::RunOutcome outcome;
        const fs::path roadFolder = freshFolder("road"), baselineFolder = freshFolder("baseline");
        const vb::audio::StreamingTally tallyBefore = vb::audio::streamingTally();
        const Cost road = measure([&] {
            outcome = vb::scenario::runScenarioText(roadScenario(count, true), {{}, roadFolder}, out);
        });
        const vb::audio::StreamingTally tallyAfter = vb::audio::streamingTally();
        const Cost baseline = measure([&] {
            vb::scenario::runScenarioText(roadScenario(count, false), {{}, baselineFolder}, ignored);
        });
        fs::remove_all(roadFolder);
        fs::remove_all(baselineFolder);
        const double perByte = byteFloor();
        const double floor = durableFloor(count, dss);
        if (outcome.exitCode() != 0) exitCode = outcome.exitCode();
        if (floor < 0) exitCode = 2;
        if (round == 0) transcript = out.str();

        const double decoding = static_cast<double>(tallyAfter.cpuNanos - tallyBefore.cpuNanos) / 1e9;
        const double sampleBytes = static_cast<double>(tallyAfter.sampleBytes - tallyBefore.sampleBytes);
        const double roadBytes = road.bytes - baseline.bytes - sampleBytes;
        const double programs = road.cpu - baseline.cpu - decoding;
        owns.push_back((programs - roadBytes * perByte) * 1000 / count);
        overheads.push_back((programs - floor) * 1000 / count);
        totals.push_back(road.cpu * 1000 / count);
        decodings.push_back(decoding * 1000 / count);
        bytesEach.push_back(roadBytes * perByte * 1000 / count);
        floors.push_back(floor * 1000 / count);
        std::printf(
            "round %d: road %.2f, baseline %.2f, decoding %.2f, copied bytes %.0f KiB (%.2f), durable floor "
            "%.2f ms CPU per dictation\n",
            round + 1, road.cpu * 1000 / count, baseline.cpu * 1000 / count, decodings.back(), roadBytes / 1024 / count,
            bytesEach.back(), floors.back());
    }
    auto range = [](const std::vector<double>& v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f ms (%.2f to %.2f)", median(v), *std::min_element(v.begin(), v.end()),
                      *std::max_element(v.begin(), v.end()));
        return std::string(text);
    };
    std::printf("%s", transcript.c_str());
    std::printf(
        "road of %d dictations: %s of CPU per dictation in all (import, conversion to 16 kHz WAV, backups, "
        "delivery); the road, with the pauses the program makes, ran in %d s of virtual time\n",
        count, range(totals).c_str(), 6 + (count + 30) + count * 2 + 600);
    std::printf("  decoding %s, copied bytes %s, durable floor of the same files %s\n", range(decodings).c_str(),
                range(bytesEach).c_str(), range(floors).c_str());
    std::printf("own cost per dictation at %d (all but decoding and the copies' bytes): %s of CPU\n", count,
                range(owns).c_str());
    std::printf("overhead per dictation at %d (own cost over the durable floor): %s of CPU\n", count,
                range(overheads).c_str());
    return exitCode;
}
