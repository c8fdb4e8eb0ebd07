// Transport benchmark: one transport pass delivering a batch of queued dictations to a local
// folder, in one run against
//   - the durable floor: the same work done in-process with nothing else (copy under a
//     temporary name, fsync, rename, folder fsync, delete of the source),
//   - `rsync --fsync` of the same files (flushed, not deleted), and `cp` (neither);
// prints the times and the ratios. The target: the pass within 1.5 times the durable floor.
//
//   bench_transport [--files 50] [--kib 256] [--runs 5] [--existing 0]
//
// The pass runs with the main window minimised (no pauses) and pays its per-file write test,
// the flushed copy under a temporary name and the delete from the queue. --existing puts
// that many files in the destination first (lookups must not grow with the folder).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/AddFrame.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "support/ProgramHarness.h"
#include "transport/AddTransport.h"

extern char** environ;

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// CPU time of this process (user and system), in seconds.
double cpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool runTool(std::vector<std::string> argv, const std::vector<std::string>& sources, const stdfs::path& into) {
    argv.insert(argv.end(), sources.begin(), sources.end());
    argv.push_back(into.string() + "/");
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What a durable delivery needs and nothing more, per file: copy under a temporary name,
// fsync, rename into place, fsync of the folder, delete of the source.
bool durableFloor(const std::vector<std::string>& sources, const stdfs::path& into) {
    std::vector<char> buffer(256 * 1024);
    const int dir = ::open(into.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    bool ok = true;
    for (const auto& source : sources) {
        const std::string name = stdfs::path(source).filename().string();
        const std::string temp = "." + name + ".part";
        const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ok = in >= 0 && out >= 0;
        for (ssize_t n; ok && (n = ::read(in, buffer.data(), buffer.size())) > 0;)
            ok = ::write(out, buffer.data(), static_cast<size_t>(n)) == n;
        ok = ok && ::fsync(out) == 0;
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
        ok = ok && ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0 && ::fsync(dir) == 0 &&
             ::unlink(source.c_str()) == 0;
        if (!ok) break;
    }
    ::close(dir);
    return ok;
}

struct Times {
    double pass = 0, floor = 0, rsync = 0, cp = 0;
    double passCpu = 0, floorCpu = 0;
};

Times runOnce(int files, std::size_t bytes, int existing, bool passFirst) {
    vb::test::ProgramHarness h;
    h.mapDrive('d', vb::fs::DriveType::Fixed);
    vb::frame::AddFrame(h.program());
    vb::transport::AddTransport(h.program());
    auto& w = vb::frame::mainWindow(h.program());
    w.load();
    w.setWindowState(vb::ui::WindowState::Minimized);
    vb::frame::SetProgramStatus(h.program(), vb::frame::status::Idle);
    h.files().createFolders("D:\\Out");
    h.files().createFolders("D:\\Plain");
    h.files().createFolders("D:\\Rsync");
    // The floor reads from beside the queue and writes into the pass's own destination, so
    // both meet the same folders on the same disks.
    h.files().createFolders("C:\\FloorQueue");
    for (int i = 0; i < existing; ++i) {
        const std::string name = "earlier " + std::to_string(i) + ".wav";
        h.put("D:\\Out\\" + name, "x");
    }

    const std::string body(bytes, 'a');
    std::vector<std::string> sources, floorSources;
    for (int i = 0; i < files; ++i) {
        const std::string name = "D;`Out=dictation " + std::to_string(i) + ".wav";
        h.put(std::string(vb::frame::folders::PendingTransportFolder) + "\\" + name, body);
        sources.push_back(h.host(std::string(vb::frame::folders::PendingTransportFolder) + "\\" + name).string());
        const std::string floorName = "C:\\FloorQueue\\floor " + std::to_string(i) + ".wav";
        h.put(floorName, body);
        floorSources.push_back(h.host(floorName).string());
    }
    // A destination written just now is read afresh at every lookup until its time settles
    // (file times are coarse); a real destination filled earlier has settled long ago.
    if (existing > 0) ::sleep(3);
    // cp and rsync first, while the queue still holds the files.
    Times t;
    auto start = Clock::now();
    if (!runTool({"cp"}, sources, h.host("D:\\Plain"))) std::fprintf(stderr, "cp failed\n");
    t.cp = seconds(start);
    start = Clock::now();
    if (!runTool({"rsync", "--fsync", "-t"}, sources, h.host("D:\\Rsync"))) std::fprintf(stderr, "rsync failed\n");
    t.rsync = seconds(start);
    auto runFloor = [&] {
        const auto from = Clock::now();
        const double cpu = cpuSeconds();
        if (!durableFloor(floorSources, h.host("D:\\Out"))) std::fprintf(stderr, "the durable floor failed\n");
        t.floor = seconds(from);
        t.floorCpu = cpuSeconds() - cpu;
    };
    auto runPass = [&] {
        const auto from = Clock::now();
        const double cpu = cpuSeconds();
        vb::frame::Operations::run(h.program().ops.TransportPendingDictations);
        t.pass = seconds(from);
        t.passCpu = cpuSeconds() - cpu;
    };
    // The two take turns going first: a file system slows its creations for a while after
    // many deletes, so whichever ran second would pay for the other's.
    if (passFirst) {
        runPass();
        runFloor();
    } else {
        runFloor();
        runPass();
    }
    const auto left = h.files().listFiles(vb::frame::folders::PendingTransportFolder);
    if (!left || !left->empty()) std::fprintf(stderr, "the pass left files queued\n");
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int files = 50, kib = 256, runs = 5, existing = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--files") files = value;
        else if (flag == "--kib") kib = value;
        else if (flag == "--runs") runs = value;
        else if (flag == "--existing") existing = value;
    }
    std::vector<Times> all;
    for (int r = 0; r < runs; ++r) {
        all.push_back(runOnce(files, static_cast<std::size_t>(kib) * 1024, existing, r % 2 == 1));
        if (std::getenv("BENCH_VERBOSE"))
            std::fprintf(stderr, "run %d pass-first %d: pass %.3f floor %.3f cpu %.0f/%.0f us\n", r, r % 2,
                         all.back().pass, all.back().floor, all.back().passCpu * 1e6 / files,
                         all.back().floorCpu * 1e6 / files);
    }
    auto median = [&](auto pick) {
        std::vector<double> v;
        for (const Times& t : all) v.push_back(pick(t));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double pass = median([](const Times& t) { return t.pass; });
    const double floor = median([](const Times& t) { return t.floor; });
    const double rsync = median([](const Times& t) { return t.rsync; });
    const double cp = median([](const Times& t) { return t.cp; });
    // The ratio of each run, then their median: the runs share the machine's load at the time.
    const double ratio = median([](const Times& t) { return t.pass / t.floor; });
    const double mib = static_cast<double>(files) * kib / 1024.0;
    std::printf("files %d x %d KiB, %d already in the destination, median of %d runs\n", files, kib, existing, runs);
    std::printf("transport pass  %8.3f s  %8.1f MiB/s\n", pass, mib / pass);
    std::printf("durable floor   %8.3f s  %8.1f MiB/s\n", floor, mib / floor);
    std::printf("rsync --fsync   %8.3f s  %8.1f MiB/s\n", rsync, mib / rsync);
    std::printf("cp              %8.3f s  %8.1f MiB/s\n", cp, mib / cp);
    std::printf("CPU per file: pass %.0f us, floor %.0f us\n",
                median([](const Times& t) { return t.passCpu; }) * 1e6 / files,
                median([](const Times& t) { return t.floorCpu; }) * 1e6 / files);
    std::printf("ratio pass/floor %7.2f  (target 1.5 or less; wall time)\n", ratio);
    std::printf("ratio pass/floor %7.2f  in CPU\n", median([](const Times& t) { return t.passCpu / t.floorCpu; }));
    std::printf("ratio pass/rsync %7.2f\n", median([](const Times& t) { return t.pass / t.rsync; }));
    std::printf("ratio pass/cp    %7.2f\n", median([](const Times& t) { return t.pass / t.cp; }));
    return 0;
}
