// Transport benchmark: one transport pass delivering a batch of queued dictations to a local
// folder, against `cp` copying the same files, in one run; prints both times and their ratio.
//
//   bench_transport [--files 200] [--kib 512] [--runs 3]
//
// The pass runs with the main window minimised (no pauses) and pays its per-file write test,
// the flushed copy under a temporary name and the delete from the queue; cp only copies.
#include <spawn.h>
#include <sys/wait.h>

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

bool runCp(const std::vector<std::string>& sources, const stdfs::path& into) {
    std::vector<std::string> argv = {"cp"};
    argv.insert(argv.end(), sources.begin(), sources.end());
    argv.push_back(into.string());
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Times {
    double pass = 0, cp = 0;
};

Times runOnce(int files, std::size_t bytes) {
    vb::test::ProgramHarness h;
    h.mapDrive('d', vb::fs::DriveType::Fixed);
    vb::frame::AddFrame(h.program());
    vb::transport::AddTransport(h.program());
    auto& w = dynamic_cast<vb::frame::MainWindow&>(h.program().form("frmMain"));
    w.load();
    w.setWindowState(vb::ui::WindowState::Minimized);
    vb::frame::SetProgramStatus(h.program(), vb::frame::status::Idle);
    h.files().createFolders("D:\\Out");
    h.files().createFolders("D:\\Plain");

    const std::string body(bytes, 'a');
    std::vector<std::string> sources;
    for (int i = 0; i < files; ++i) {
        const std::string name = "D;`Out=dictation " + std::to_string(i) + ".wav";
        h.put(std::string(vb::frame::folders::PendingTransportFolder) + "\\" + name, body);
        sources.push_back(h.host(std::string(vb::frame::folders::PendingTransportFolder) + "\\" + name).string());
    }
    // cp first, while the queue still holds the files.
    Times t;
    auto start = Clock::now();
    if (!runCp(sources, h.host("D:\\Plain"))) std::fprintf(stderr, "cp failed\n");
    t.cp = seconds(start);

    start = Clock::now();
    vb::frame::Operations::run(h.program().ops.TransportPendingDictations);
    t.pass = seconds(start);
    const auto left = h.files().listFiles(vb::frame::folders::PendingTransportFolder);
    if (!left || !left->empty()) std::fprintf(stderr, "the pass left files queued\n");
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int files = 200, kib = 512, runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--files") files = value;
        else if (flag == "--kib") kib = value;
        else if (flag == "--runs") runs = value;
    }
    std::vector<Times> all;
    for (int r = 0; r < runs; ++r) all.push_back(runOnce(files, static_cast<std::size_t>(kib) * 1024));
    auto median = [&](auto pick) {
        std::vector<double> v;
        for (const Times& t : all) v.push_back(pick(t));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double pass = median([](const Times& t) { return t.pass; });
    const double cp = median([](const Times& t) { return t.cp; });
    const double mib = static_cast<double>(files) * kib / 1024.0;
    std::printf("files %d x %d KiB, median of %d runs\n", files, kib, runs);
    std::printf("transport pass  %8.3f s  %8.1f MiB/s\n", pass, mib / pass);
    std::printf("cp              %8.3f s  %8.1f MiB/s\n", cp, mib / cp);
    std::printf("ratio pass/cp   %8.2f\n", pass / cp);
    return 0;
}
