// voxbridge-scenario FILE [--transcript OUT]: runs the program headless from a scenario file.
// Exits 0 when every expectation held, 1 when one failed, 2 when the file could not be run.
//
// voxbridge-scenario --demo: the demo road, which the desktop program hands over to this
// runner when it has no display; in a folder of its own beside drive c, printing what it
// showed and where the delivered file lies.
//
// With VOXBRIDGE_CRASH_AT=K in the environment the runner dies at once (SIGKILL) right after
// the program's K-th file change, as a crash or a power cut would end it.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/Installation.h"
#include "platform/fs/DriveMap.h"
#include "scenario/ScenarioRunner.h"

namespace {

// Earlier demo folders beside drive c beyond the newest `keep` (this run's among them) go.
void removeOldDemoFolders(const std::filesystem::path& parent, std::size_t keep) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> folders;
    for (const auto& e : std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() != 11 || name.rfind("demo-", 0) != 0 || e.is_symlink(ec) || !e.is_directory(ec)) continue;
        folders.emplace_back(e.last_write_time(ec), e.path());
    }
    if (folders.size() <= keep) return;
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = keep; i < folders.size(); ++i) std::filesystem::remove_all(folders[i].second, ec);
}

// The demo road, headless in virtual time, in a folder of its own.
int runDemoRoad() {
    auto road = vb::frame::dataDirectory() / "demo" / "road.scn";
    std::ifstream in(road, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "Voxbridge: the demo road %s cannot be read\n", road.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    vb::scenario::RunOptions options;
    // A folder of its own for each run: two demos at once must not share one.
    std::error_code ec;
    const auto parent = vb::fs::DriveMap::defaultDriveC().parent_path();
    std::filesystem::create_directories(parent, ec);
    std::string folder = (parent / "demo-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "Voxbridge: no folder for the demo road in %s\n", parent.c_str());
        return 1;
    }
    options.workFolder = folder;
    removeOldDemoFolders(parent, 3);
    std::printf("Demo folder: \"%s\"\n", folder.c_str());
    std::ostringstream report;
    auto outcome = vb::scenario::runScenarioText(text.str(), options, report);
    std::printf("%s%s", outcome.transcript.c_str(), report.str().c_str());
    auto delivered = options.workFolder / "drives" / "c" / "Typistry" / "InQueue";
    for (const auto& e : std::filesystem::directory_iterator(delivered, ec))
        std::printf("Delivered: \"%s\"\n", e.path().c_str());
    return outcome.exitCode();
}

int usage() {
    std::cerr << "usage: voxbridge-scenario FILE [--transcript OUT]\n       voxbridge-scenario --demo\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--demo") return runDemoRoad();
    std::string file, transcriptOut;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--transcript" && i + 1 < argc) {
            transcriptOut = argv[++i];
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            return usage();
        }
    }
    if (file.empty()) return usage();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cout << "FAIL cannot read " << file << "\n0 passed, 0 failed\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    vb::scenario::RunOptions options;
    if (const char* at = std::getenv("VOXBRIDGE_CRASH_AT")) options.crashAtChange = std::atol(at);
    auto outcome = vb::scenario::runScenarioText(text.str(), options, std::cout);
    if (!transcriptOut.empty()) {
        std::ofstream t(transcriptOut, std::ios::binary | std::ios::trunc);
        t << outcome.transcript;
    } else if (outcome.exitCode() != 0) {
        std::cout << "Transcript:\n" << outcome.transcript;
    }
    return outcome.exitCode();
}
