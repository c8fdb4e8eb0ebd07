// FTP upload benchmark: a batch of files uploaded to a loopback server through the program's
// engine on one connection (put, then driver calls until each completes and is confirmed),
// against `curl -T` sending the same files to the same server in one run; prints both times,
// the throughput and the ratio.
//
//   bench_ftp_upload [--files 50] [--kib 256] [--runs 3]
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/ftp/CurlEngine.h"
#include "scenario/FtpServerProcess.h"

extern char** environ;

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

bool run(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool engineUpload(int port, const stdfs::path& local, const std::vector<std::string>& names) {
    vb::ftp::CurlEngine e({{{"bench.test", "127.0.0.1", port}}});
    if (e.fceConnect(0, "bench.test", "bench", "bench-pw") < 0) return false;
    if (e.fceSetLocalDir(0, local.string()) < 0 || e.fceSetServerDir(0, "engine") < 0) return false;
    e.fceSetMode(0, 'B');
    e.fceSetInteger(0, vb::ftp::OptionPassive, 1);
    for (const auto& n : names) {
        e.fceSetInteger(0, vb::ftp::OptionWaitForTransfer, 0);
        if (e.fcePutFile(0, n) < 0) return false;
        int r;
        while ((r = e.fceDriver(0)) > 0) {
        }
        if (r < 0 || e.fceSetInteger(0, vb::ftp::OptionWaitForTransfer, 1) < 0) return false;
    }
    e.fceClose(0);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int files = 50, kib = 256, runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--files")) files = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--kib")) kib = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
    }
    const stdfs::path work = stdfs::temp_directory_path() / ("vb-ftp-bench-" + std::to_string(getpid()));
    const stdfs::path local = work / "local";
    stdfs::create_directories(local);
    std::mt19937 gen(7);
    std::vector<std::string> names;
    std::string curlList = "{";
    for (int i = 0; i < files; ++i) {
        std::string name = "dictation" + std::to_string(i) + ".wav";
        std::string bytes(static_cast<size_t>(kib) * 1024, '\0');
        for (auto& c : bytes) c = static_cast<char>(gen());
        std::ofstream(local / name, std::ios::binary) << bytes;
        names.push_back(name);
        curlList += (i ? "," : "") + (local / name).string();
    }
    curlList += "}";

    int rc = 0;
    {
        vb::scenario::FtpServerProcess server({"bench", "bench-pw", work / "root", work / "state", false});
        stdfs::create_directories(work / "root" / "engine");
        stdfs::create_directories(work / "root" / "curl");
        const std::string url = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/curl/";
        std::vector<double> engineTimes, curlTimes;
        for (int r = 0; r < runs; ++r) {
            auto t0 = Clock::now();
            if (!engineUpload(server.port(), local, names)) {
                std::fprintf(stderr, "the engine's upload failed\n");
                rc = 1;
                break;
            }
            engineTimes.push_back(seconds(t0));
            t0 = Clock::now();
            if (!run({"curl", "-s", "--ftp-pasv", "--ftp-method", "nocwd", "-u", "bench:bench-pw", "-T", curlList, url})) {
                std::fprintf(stderr, "curl -T failed\n");
                rc = 1;
                break;
            }
            curlTimes.push_back(seconds(t0));
        }
        if (rc == 0) {
            for (const auto& n : names)
                if (stdfs::file_size(work / "root" / "engine" / n) != static_cast<std::uintmax_t>(kib) * 1024) rc = 1;
            const double engine = *std::min_element(engineTimes.begin(), engineTimes.end());
            const double curl = *std::min_element(curlTimes.begin(), curlTimes.end());
            const double mib = files * kib / 1024.0;
            std::printf("%d files of %d KiB (%.1f MiB), best of %d runs\n", files, kib, mib, runs);
            std::printf("engine, one connection: %.3f s (%.1f MiB/s)\n", engine, mib / engine);
            std::printf("curl -T, one run:       %.3f s (%.1f MiB/s)\n", curl, mib / curl);
            std::printf("ratio engine / curl:    %.2f\n", engine / curl);
        }
    }
    std::error_code ec;
    stdfs::remove_all(work, ec);
    return rc;
}
