// The start-up check of a settings database made to harm or damaged: time and peak memory of
// opening and checking each file, each in a process of its own, against the targets (refused
// in seconds, under 100 MB). Plain executable; prints one line per file and exits 1 when a
// file is not refused or passes a target.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/CreateDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/SetUpSql.h"
#include "support/HostileSettings.h"

namespace {

using namespace vb;

// The limit is inclusive and covers wall-clock time from just before the fork until the child has
// been reaped, so starting and ending the process count too.
constexpr double kMostSeconds = 5.0;
// Compared with ru_maxrss, which Linux gives in kilobytes: 100 * 1024 = 102400 KB, that is 100 MB.
constexpr long kMostKilobytes = 100 * 1024;

void sql(const std::filesystem::path& file, const std::vector<std::string>& statements) {
    for (const std::string& statement : statements) db::runSetUpSql(file, statement);
}

struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

// In the child: 0 refused, 2 accepted.
int check(const std::filesystem::path& file) {
    try {
        // An error from the open or from the validation counts as a refusal alike. Only db::Error
        // does: another exception would end the child by a signal, which the parent reports as not
        // refused.
        db::Database::open(file, nullptr)->validate();
    } catch (const db::Error& e) {
        std::printf("    %s\n", e.what());
        // The child leaves through _exit, which does not flush stdio, so the reason would be lost
        // without this.
        std::fflush(stdout);
        return 0;
    }
    return 2;
}

}  // namespace

int main() {
    const std::filesystem::path data = VOXBRIDGE_DATA_DIR;
    char folderName[] = "/tmp/voxbridge-hostile-XXXXXX";
    if (!::mkdtemp(folderName)) return 2;
    const std::filesystem::path folder = folderName;
    const std::vector<Case> cases{
        {"FtpSettings root page zeroed", [](const auto& f) { test::zeroRootPage(f, "FtpSettings"); }},
        {"Authors root page zeroed", [](const auto& f) { test::zeroRootPage(f, "Authors"); }},
        {"Authors an endless view", [](const auto& f) { sql(f, test::endlessViewSql("Authors")); }},
        {"RevisionInfo an endless view", [](const auto& f) { sql(f, test::endlessViewSql("RevisionInfo")); }},
        {"one value of 300 MB", [](const auto& f) { db::runSetUpSql(f, test::HugeValueSql); }},
        {"one value of 300 MB as text that passes its check",
         [](const auto& f) {
             // 300,000,000 bytes are about 292,969 KB, nearly three times the memory target, so a
             // check that loads the whole value goes over it.
             db::runSetUpSql(f,
                             "UPDATE Authors SET AuthorLastName = CAST(zeroblob(300000000) AS TEXT) "
                             "WHERE NumericSorter = 2");
         }},
    };
    bool allWell = true;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each case damages a freshly made database of its own, so no case sees the harm done by
        // another.
        const auto file = folder / ("settings" + std::to_string(i) + ".mdb");
        db::createDatabaseFromSql(file, data);
        cases[i].make(file);
        // Text still buffered at the fork would be copied into the child and printed a second time
        // by its own flush.
        std::fflush(stdout);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        // _exit keeps the child from running on into the parent's loop, its exit handlers and the
        // removal of the folder.
        if (child == 0) ::_exit(check(file));
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A child killed by a signal, as by a crash, has not refused the file, whatever its status
        // bits hold.
        const bool refused = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool well = refused && seconds <= kMostSeconds && usage.ru_maxrss <= kMostKilobytes;
        std::printf("%-50s %s in %.3f s, peak %ld KB%s\n", cases[i].name, refused ? "refused" : "NOT REFUSED", seconds,
                    usage.ru_maxrss, well ? "" : "  OVER TARGET");
        allWell = allWell && well;
        std::filesystem::remove(file);
    }
    std::filesystem::remove_all(folder);
    std::printf("targets: refused within %.0f s and %ld MB each\n", kMostSeconds, kMostKilobytes / 1024);
    return allWell ? 0 : 1;
}
