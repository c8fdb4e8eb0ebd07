// The whole road for many dictations in virtual time: a recorder with N DSS dictations is
// plugged in, imported, converted and delivered. Reports the program's own CPU time per
// dictation; the pauses the program makes pass in virtual time and cost nothing, and the
// virtual time the road took is reported beside it.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "scenario/ScenarioRunner.h"

namespace {
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 200;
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
    int importSeconds = count + 30;
    s << "start\nwait 6s\nplug f\nwait " << importSeconds << "s\nunplug f\nwait " << (count * 2 + 600) << "s\n"
      << "expect file \"C:\\Out\\*.gN4\" count " << count << "\n"
      << "expect empty \"C:\\Norvane\\Voxbridge\\PendingTransport\"\n";

    std::ostringstream out;
    double before = cpuSeconds();
    auto outcome = vb::scenario::runScenarioText(s.str(), {}, out);
    double cpu = cpuSeconds() - before;
    std::printf("%s", out.str().c_str());
    std::printf("road of %d dictations: %.3f s CPU, %.2f ms CPU per dictation (import, conversion to "
                "16 kHz WAV, backups, delivery); the road, with the pauses the program makes, ran in %d s of virtual time\n",
                count, cpu, cpu * 1000 / count, 6 + importSeconds + count * 2 + 600);
    return outcome.exitCode();
}
