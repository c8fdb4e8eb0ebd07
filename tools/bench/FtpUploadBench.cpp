// FTP upload benchmark: files uploaded to a loopback server through the program's engine at
// the program's own pace, against `curl -T "{a,b,...}"` sending the same files to the same
// server on one connection. The engine is driven as the upload driver drives it: a tick every
// 55 ms with up to 25 driver calls, the final call after a complete transfer and the next
// file's put at once; the log-in and the folder change are waited for as the connect waits,
// looking every 10 ms. Each engine upload includes the proof of the server's size and the
// rename from the temporary name. The two take turns, run after run, and the medians are
// printed: the time each took, and the CPU each used (the engine's: this process's user and
// system time over its upload; curl's: the child's).
//
// Each batch is measured on two paths. A first delivery: no note of an earlier upload lies
// beside the files (they are removed before each of the engine's runs), as for every file the
// program stages. Sent again: the notes of the last delivery are there, as after an upload
// whose last answer was lost, so the engine first proves from each note what the server holds
// (it holds nothing: its folder is emptied before each run) and then sends the file. Each case
// ends with one line "cpu small|big engine SECONDS curl SECONDS" for a first delivery and
// "cpu small|big again engine SECONDS curl SECONDS" for the other, the medians of the CPU.
//
//   bench_ftp_upload [--files 50] [--kib 256] [--big-mib 200] [--runs 5]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ftp/CurlEngine.h"
#include "platform/ftp/SentNote.h"
#include "faults/FtpServerProcess.h"

extern char** environ;

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// CPU time of this process (user and system), in seconds.
double cpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double cpuSeconds(const rusage& u) {
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// Runs `argv` to its end; `cpu` gets the CPU it used.
bool run(std::vector<std::string> argv, double& cpu) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    cpu = cpuSeconds(usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// As the connect waits for the engine: it looks again every 10 ms, the window answering.
int await(vb::ftp::Engine& e, int started) {
    int rc = started;
    while (rc > 0) {
        std::this_thread::sleep_for(10ms);
        rc = e.fceDriver(0);
    }
    return rc;
}

bool engineUpload(int port, const stdfs::path& local, const std::string& folder,
                  const std::vector<std::string>& names) {
    vb::ftp::CurlEngineOptions options;
    options.routes.push_back({"bench.test", "127.0.0.1", port});
    vb::ftp::CurlEngine e(options);
    if (await(e, e.fceConnect(0, "bench.test", "bench", "bench-pw")) < 0) return false;
    if (e.fceSetLocalDir(0, local.string()) < 0 || await(e, e.fceSetServerDir(0, folder)) < 0) return false;
    e.fceSetMode(0, 'B');
    e.fceSetInteger(0, vb::ftp::OptionPassive, 1);
    for (const auto& n : names) {
        e.fceSetInteger(0, vb::ftp::OptionWaitForTransfer, 0);
        e.fceGetLocalFSize(0, n);
        if (e.fcePutFile(0, n) < 0) return false;
        // The upload timer: a tick 55 ms after it is switched on, 25 driver calls, the byte count.
        int r = 1;
        while (r > 0) {
            std::this_thread::sleep_for(55ms);
            for (int i = 0; i < 25 && r > 0; ++i) r = e.fceDriver(0);
            e.fceGetInteger(0, vb::ftp::OptionBytesSent);
        }
        if (r < 0 || e.fceSetInteger(0, vb::ftp::OptionWaitForTransfer, 1) < 0) return false;
    }
    e.fceClose(0);
    return true;
}

bool curlUpload(int port, const std::string& folder, const std::string& list, double& cpu) {
    const std::string url = "ftp://127.0.0.1:" + std::to_string(port) + "/" + folder + "/";
    return run({"curl", "-s", "--ftp-pasv", "-u", "bench:bench-pw", "-T", list, url}, cpu);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Batch {
    std::string label;
    std::string kind;  // "small" or "big", for the last line of its case
    std::vector<std::string> names;
    std::string curlList;
    std::uintmax_t bytes = 0;
};

Batch makeBatch(const stdfs::path& local, const std::string& label, const std::string& stem, int files,
                std::size_t size) {
    Batch b{label, stem, {}, "{", 0};
    std::mt19937 gen(7);
    std::string data(size, '\0');
    for (auto& c : data) c = static_cast<char>(gen());
    for (int i = 0; i < files; ++i) {
        std::string name = stem + std::to_string(i) + ".wav";
        std::ofstream(local / name, std::ios::binary) << data;
        b.names.push_back(name);
        b.curlList += (i ? "," : "") + (local / name).string();
        b.bytes += size;
    }
    b.curlList += "}";
    return b;
}

// Removes the notes the engine's last upload left beside the batch's files.
void removeNotes(const stdfs::path& local, const Batch& b) {
    for (const auto& n : b.names) vb::ftp::removeSentNote(local, n);
}

bool notesThere(const stdfs::path& local, const Batch& b) {
    return std::all_of(b.names.begin(), b.names.end(),
                       [&](const std::string& n) { return vb::ftp::readSentNote(local, n).has_value(); });
}

bool allThere(const stdfs::path& folder, const Batch& b) {
    std::uintmax_t total = 0;
    for (const auto& n : b.names) {
        std::error_code ec;
        total += stdfs::file_size(folder / n, ec);
        if (ec) return false;
    }
    for (const auto& entry : stdfs::directory_iterator(folder))
        if (entry.path().filename().string().front() == '.') return false;  // a temporary left
    return total == b.bytes;
}

}  // namespace

int main(int argc, char** argv) {
    int files = 50, kib = 256, bigMib = 200, runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--files")) files = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--kib")) kib = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--big-mib")) bigMib = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
    }
    const stdfs::path work = stdfs::temp_directory_path() / ("vb-ftp-bench-" + std::to_string(getpid()));
    const stdfs::path local = work / "local";
    stdfs::create_directories(local);
    std::vector<Batch> batches;
    batches.push_back(makeBatch(local, std::to_string(files) + " files of " + std::to_string(kib) + " KiB", "small",
                                files, static_cast<std::size_t>(kib) * 1024));
    if (bigMib > 0)
        batches.push_back(makeBatch(local, "one file of " + std::to_string(bigMib) + " MiB", "big", 1,
                                    static_cast<std::size_t>(bigMib) << 20));

    // The server's files stand for another machine's: kept off the local disk where the
    // machine has a memory file system, so that the engine's syncs of its own files do not
    // pay for writing out what the server received.
    const stdfs::path serverRoot = (stdfs::is_directory("/dev/shm") ? stdfs::path("/dev/shm") : work) /
                                   ("vb-ftp-bench-root-" + std::to_string(getpid()));
    int rc = 0;
    {
        vb::faults::FtpServerProcess server({"bench", "bench-pw", serverRoot, work / "state"});
        const stdfs::path engineDir = serverRoot / "engine", curlDir = serverRoot / "curl";
        std::printf(
            "at the program's pace (55 ms ticks of 25 driver calls) against curl -T on one connection,\n"
            "median of %d interleaved runs\n",
            runs);
        for (const auto& b : batches) {
            for (const bool again : {false, true}) {
                std::vector<double> engineTimes, curlTimes, engineCpu, curlCpu;
                for (int r = 0; r < runs && rc == 0; ++r) {
                    for (int turn = 0; turn < 2 && rc == 0; ++turn) {
                        const bool engineTurn = (turn == 0) == (r % 2 == 0);
                        const stdfs::path dir = engineTurn ? engineDir : curlDir;
                        stdfs::remove_all(dir);
                        stdfs::create_directories(dir);
                        if (engineTurn && !again) removeNotes(local, b);
                        if (engineTurn && again && !notesThere(local, b)) {
                            // The engine's last delivery left them, so this is only a safeguard:
                            // one delivery, not timed, lays them.
                            if (!engineUpload(server.port(), local, "engine", b.names)) rc = 1;
                            stdfs::remove_all(dir);
                            stdfs::create_directories(dir);
                        }
                        const auto t0 = Clock::now();
                        const double cpu0 = cpuSeconds();
                        double cpu = 0;
                        const bool ok = engineTurn ? engineUpload(server.port(), local, "engine", b.names)
                                                   : curlUpload(server.port(), "curl", b.curlList, cpu);
                        const double t = seconds(t0);
                        if (engineTurn) cpu = cpuSeconds() - cpu0;
                        if (!ok || !allThere(dir, b)) {
                            std::fprintf(stderr, "%s: the %s upload failed\n", b.label.c_str(),
                                         engineTurn ? "engine's" : "curl");
                            rc = 1;
                        }
                        (engineTurn ? engineTimes : curlTimes).push_back(t);
                        (engineTurn ? engineCpu : curlCpu).push_back(cpu);
                    }
                }
                if (rc != 0) break;
                const double mib = static_cast<double>(b.bytes) / (1 << 20);
                const double engine = median(engineTimes), curl = median(curlTimes);
                const double engineUsed = median(engineCpu), curlUsed = median(curlCpu);
                std::printf("%s (%.1f MiB), %s\n", b.label.c_str(), mib,
                            again ? "sent again beside the notes of a delivery" : "first delivery");
                std::printf("  engine: %.3f s (%.1f MiB/s), %.3f s of CPU\n", engine, mib / engine, engineUsed);
                std::printf("  curl:   %.3f s (%.1f MiB/s), %.3f s of CPU\n", curl, mib / curl, curlUsed);
                std::printf("  engine / curl: %.2f in time, %.2f in CPU\n", engine / curl, engineUsed / curlUsed);
                std::printf("cpu %s%s engine %.3f curl %.3f\n", b.kind.c_str(), again ? " again" : "", engineUsed,
                            curlUsed);
            }
        }
    }
    std::error_code ec;
    stdfs::remove_all(work, ec);
    stdfs::remove_all(serverRoot, ec);
    return rc;
}
