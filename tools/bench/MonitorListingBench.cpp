// The Activity Monitor listing 2,000 backed-up dictations: the program's own CPU time per file
// (the name parse, the WAV header read or DSS size read, the row, the sort at the end), with
// its breathers after every tenth file passing in virtual time. Plain executable; prints its
// own figures.
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

#include "assembly/Assemble.h"
#include "monitor/ActivityMonitorWindow.h"
#include "monitor/MonitorViews.h"
#include "support/ProgramHarness.h"
#include "support/TestSupport.h"

int main() {
    try {
        constexpr int Files = 2000;
        vb::test::ProgramHarness h;
        // A recorder letter with no drive behind it: the polling stays quiet.
        h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
        const std::string backup = "C:\\Norvane\\Voxbridge\\BackupDictations\\C;`Typing`InQueue=";
        const std::string wav = vb::test::silentWav(1000);
        for (int i = 0; i < Files; ++i) {
            std::string stamp = std::to_string(1 + i % 12) + " " + std::to_string(1 + i % 28) + " 2026 " +
                                std::to_string(i % 24) + " " + std::to_string(i % 60) + " " +
                                std::to_string(i / 60 % 60);
            if (i % 2) h.put(backup + "KRWP" + std::to_string(1000 + i) + " " + stamp + " WORKTYPE 7.wav", wav);
            else h.put(backup + "0042 0 Smith " + std::to_string(i) + " " + stamp + " 3 5 7 009 0 P_.gN4", wav);
        }
        vb::assembly::AddSubsystems(h.program());
        if (h.runUntilEnd([&] { vb::assembly::StartProgram(h.program()); }) || !h.wait(6000)) {
            std::fprintf(stderr, "the program ended during its start-up\n");
            return 1;
        }
        auto& w = vb::monitor::monitorWindow(h.program());
        w.show();
        const vb::ui::Millis virtualBefore = h.backend().monotonicMs();
        const std::clock_t before = std::clock();
        vb::monitor::ListDictationFolder(w, vb::monitor::View::Backup);
        const double cpu = static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
        const double virtualSeconds = static_cast<double>(h.backend().monotonicMs() - virtualBefore) / 1000;
        if (w.ListedCount != Files) {
            std::fprintf(stderr, "listed %d of %d files\n", w.ListedCount, Files);
            return 1;
        }
        std::printf(
            "Activity Monitor listing of %d backups: %.1f us of CPU per file (%.3f s in all); "
            "%.1f s of breathers in virtual time\n",
            Files, cpu / Files * 1e6, cpu, virtualSeconds);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 2;
    }
}
