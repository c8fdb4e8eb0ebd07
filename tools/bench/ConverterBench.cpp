// Converter benchmark: our DSS-to-WAV converter against the ffmpeg command line on the same
// generated dictation, and our peak memory on a long dictation against a shorter one.
//
//   bench_converter [--minutes 10] [--long-minutes 60] [--runs 5] [--rate 16000] [--mode sp|lp|16k]
//
// The 16 kHz mode's dictations repeat the audio blocks of the real recording among the
// fixtures; the ffmpeg command line cannot read that mode, so only ours is timed there.
//
// Every conversion runs in a child process, ours too, so both sides pay the same start-up
// and wait4 gives each one's peak resident memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/DssConverter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0;
    long maxRssKb = 0;
    bool ok = false;
};

Run runChild(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return run;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

fs::path fixturesDir() {
    if (const char* env = std::getenv("VOXBRIDGE_FIXTURES"); env && *env) return env;
    return VOXBRIDGE_FIXTURES_DEFAULT;
}

// Header and audio blocks of the 16 kHz recording, the blocks repeated to the length asked.
bool repeat16k(const fs::path& out, int minutes) {
    std::ifstream in(fixturesDir() / "grundig-sample.dss", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 6 * 512) return false;
    const std::string head = bytes.substr(0, 6 * 512), audio = bytes.substr(6 * 512);
    const double seconds = 3.624;  // 151 frames of 24 ms
    std::ofstream o(out, std::ios::binary);
    o << head;
    for (int i = 0; i < int(minutes * 60 / seconds) + 1; ++i) o << audio;
    return bool(o);
}

bool generate(const fs::path& out, int minutes, const std::string& mode) {
    if (mode == "16k") return repeat16k(out, minutes);
    const Run r = runChild({"python3", (fixturesDir() / "make_dss.py").string(), out.string(), "--seconds",
                            std::to_string(minutes * 60), "--mode", mode});
    return r.ok;
}

std::string self() { return fs::read_symlink("/proc/self/exe").string(); }

std::vector<std::string> ours(const fs::path& in, const fs::path& out, int rate) {
    return {self(), "--convert", in.string(), out.string(), std::to_string(rate)};
}

std::vector<std::string> ffmpeg(const fs::path& in, const fs::path& out, int rate) {
    return {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "dss", "-i", in.string(), "-ar",
            std::to_string(rate), "-ac", "1", "-c:a", "pcm_s16le", out.string()};
}

// Times `runs` conversions; fails when any conversion fails.
bool timeRuns(const char* who, const std::vector<std::string>& argv, const fs::path& out, int runs,
              std::vector<double>& seconds, long& maxRssKb) {
    for (int i = 0; i < runs; ++i) {
        fs::remove(out);
        const Run r = runChild(argv);
        if (!r.ok) {
            std::fprintf(stderr, "%s: conversion failed\n", who);
            return false;
        }
        seconds.push_back(r.seconds);
        maxRssKb = std::max(maxRssKb, r.maxRssKb);
    }
    return true;
}

int childConvert(const char* in, const char* out, const char* rate) {
    vb::audio::FfmpegDssConverter converter;
    return converter.writeFile(in, out, std::atoi(rate)) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--convert") return childConvert(argv[2], argv[3], argv[4]);

    int minutes = 10, longMinutes = 60, runs = 5, rate = 16000;
    std::string mode = "sp";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--minutes") minutes = std::atoi(argv[i + 1]);
        else if (opt == "--long-minutes") longMinutes = std::atoi(argv[i + 1]);
        else if (opt == "--runs") runs = std::atoi(argv[i + 1]);
        else if (opt == "--rate") rate = std::atoi(argv[i + 1]);
        else if (opt == "--mode") mode = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", opt.c_str());
            return 2;
        }
    }
    if (minutes <= 0 || longMinutes <= 0 || runs <= 0) return 2;

    char pattern[] = "/tmp/vb-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;
    const fs::path shortIn = dir / "short.dss", longIn = dir / "long.dss", out = dir / "out.wav";
    int rc = 1;
    std::printf("generating %d- and %d-minute %s dictations...\n", minutes, longMinutes, mode.c_str());
    if (generate(shortIn, minutes, mode) && generate(longIn, longMinutes, mode)) {
        std::vector<double> oursSec, ffmpegSec, longSec;
        long oursKb = 0, ffmpegKb = 0, longKb = 0;
        const bool withFfmpeg = mode != "16k";
        if (timeRuns("ours", ours(shortIn, out, rate), out, runs, oursSec, oursKb) &&
            (!withFfmpeg || timeRuns("ffmpeg", ffmpeg(shortIn, out, rate), out, runs, ffmpegSec, ffmpegKb)) &&
            timeRuns("ours (long)", ours(longIn, out, rate), out, 1, longSec, longKb)) {
            const double o = median(oursSec);
            std::printf("%d-minute %s dictation to %d Hz, median of %d runs each:\n", minutes, mode.c_str(),
                        rate, runs);
            std::printf("  ours    %8.3f s   peak RSS %7ld KiB   %.3f s per minute of dictation\n", o, oursKb,
                        o / minutes);
            if (withFfmpeg) {
                const double f = median(ffmpegSec);
                std::printf("  ffmpeg  %8.3f s   peak RSS %7ld KiB\n", f, ffmpegKb);
                std::printf("  ours / ffmpeg time ratio: %.2f\n", o / f);
            }
            std::printf("peak RSS of ours: %d min %ld KiB, %d min %ld KiB (ratio %.2f), %d min took %.3f s\n",
                        minutes, oursKb, longMinutes, longKb, double(longKb) / double(oursKb), longMinutes,
                        longSec.front());
            rc = 0;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
