// CPU time the whole program spends on an hour of idle polling with no recorder plugged in:
// the 500 ms polling tick with its drive scan every second tick, the slots' turns and the other
// timers, on the headless clock. Plain executable; prints its own figures.
#include <cstdio>
#include <ctime>
#include <exception>

#include "assembly/Assemble.h"
#include "import/AddImport.h"
#include "support/ProgramHarness.h"

int main() {
    try {
        vb::test::ProgramHarness h;
        // A letter with no drive behind it, so the dss-folder slot polls quietly.
        h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
        vb::assembly::AddSubsystems(h.program());
        // Until the assembly registers the import itself.
        if (!h.program().ops.PollRecorders) vb::import::AddImport(h.program());
        if (h.runUntilEnd([&] { vb::assembly::StartProgram(h.program()); }) || !h.wait(10000)) {
            std::fprintf(stderr, "the program ended during its start-up\n");
            return 1;
        }
        constexpr long long HourMs = 3600LL * 1000;
        const std::clock_t before = std::clock();
        const bool running = h.wait(HourMs);
        const double cpuSeconds = static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
        if (!running) {
            std::fprintf(stderr, "the program ended while idle\n");
            return 1;
        }
        std::printf("idle polling: %.3f s CPU per hour of virtual time (%.4f %% of one core)\n", cpuSeconds,
                    cpuSeconds / 3600.0 * 100.0);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 2;
    }
}
