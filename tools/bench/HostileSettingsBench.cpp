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
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/CreateDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/SetUpSql.h"

namespace {

using namespace vb;

constexpr double kMostSeconds = 5.0;
constexpr long kMostKilobytes = 100 * 1024;

void zeroRootPage(const std::filesystem::path& file, const std::string& table) {
    const long page = std::stol(*db::queryFirstValue(file, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'"));
    const long size = std::stol(*db::queryFirstValue(file, "PRAGMA page_size"));
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * size);
    f.write(std::string(static_cast<std::size_t>(size), '\0').data(), size);
}

std::string endlessView(const std::string& table) {
    return "ALTER TABLE " + table + " RENAME TO Kept; CREATE VIEW " + table +
           " AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT Kept.* FROM n, Kept "
           "ORDER BY n.i DESC";
}

struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

// In the child: 0 refused, 2 accepted.
int check(const std::filesystem::path& file) {
    try {
        db::Database::open(file, nullptr)->validate();
    } catch (const db::Error& e) {
        std::printf("    %s\n", e.what());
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
        {"FtpSettings root page zeroed", [](const auto& f) { zeroRootPage(f, "FtpSettings"); }},
        {"Authors root page zeroed", [](const auto& f) { zeroRootPage(f, "Authors"); }},
        {"Authors an endless view", [](const auto& f) { db::runSetUpSql(f, endlessView("Authors")); }},
        {"RevisionInfo an endless view", [](const auto& f) { db::runSetUpSql(f, endlessView("RevisionInfo")); }},
        {"one value of 300 MB",
         [](const auto& f) {
             db::runSetUpSql(f, "PRAGMA ignore_check_constraints = ON; UPDATE Authors SET AuthorLastName = "
                                "zeroblob(300000000) WHERE NumericSorter = 2");
         }},
        {"one value of 300 MB as text that passes its check",
         [](const auto& f) {
             db::runSetUpSql(f, "UPDATE Authors SET AuthorLastName = CAST(zeroblob(300000000) AS TEXT) "
                                "WHERE NumericSorter = 2");
         }},
    };
    bool allWell = true;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto file = folder / ("settings" + std::to_string(i) + ".mdb");
        db::createDatabaseFromSql(file, data);
        cases[i].make(file);
        std::fflush(stdout);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) ::_exit(check(file));
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
