// An office import folder holding read-only dictations that can never be taken: the CPU time of
// an hour of polling with 20 of them and with 2,000, the whole program on the headless clock.
// Each pass reads the folder once and looks at each file once, so the hour with 2,000 costs
// about a hundred times the files' share of the one with 20, never their square. Plain
// executable; prints its own figures. An argument gives the minutes of polling in place of 60.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <exception>
#include <string>

#include "assembly/Assemble.h"
#include "platform/fs/Attributes.h"
#include "support/ProgramHarness.h"

namespace {

// CPU seconds of `minutes` of polling with `files` read-only dictations in D:\Inbox; negative
// when the program did not run through it.
double pollingWith(int files, long long minutes) {
    vb::test::ProgramHarness h;
    h.mapDrive('d', vb::fs::DriveType::Fixed);
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'f', OptImportPathE = 'D:\\Inbox'");
    h.sql("UPDATE Authors SET RecorderID = 'JD01', DefaultExportPath = 'C:\\Typing' WHERE NumericSorter = 1");
    for (int i = 0; i < files; ++i) {
        const std::string path = "D:\\Inbox\\JD01" + std::to_string(10000 + i) + ".dss";
        h.put(path, std::string(4096, 'd'));
        h.files().setAttributes(path, vb::fs::Attr::ReadOnly);
    }
    vb::assembly::AddSubsystems(h.program());
    if (h.runUntilEnd([&] { vb::assembly::StartProgram(h.program()); }) || !h.wait(10000)) return -1;
    const std::clock_t before = std::clock();
    const bool running = h.wait(minutes * 60 * 1000);
    const double cpu = static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    return running ? cpu : -1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const long long minutes = argc > 1 ? std::max(1LL, std::atoll(argv[1])) : 60;
        const double few = pollingWith(20, minutes);
        const double many = pollingWith(2000, minutes);
        if (few < 0 || many < 0) {
            std::fprintf(stderr, "the program ended while polling\n");
            return 1;
        }
        std::printf(
            "%lld minutes of polling an office folder of read-only dictations: 20 files %.3f s CPU, "
            "2,000 files %.3f s CPU (%.4f %% of one core); %.1f times the 20\n",
            minutes, few, many, many / (minutes * 60.0) * 100.0, many / few);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 2;
    }
}
