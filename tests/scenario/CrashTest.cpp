// The program dies abruptly at each of its file changes along a whole road of three
// dictations, to a folder or to an FTP server, and is started again on the same folders (and
// server): every dictation still reaches its destination, whole, and no temporary is left on
// our side.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "scenario/ScenarioRunner.h"
#include "support/TestSupport.h"

namespace {

namespace fsys = std::filesystem;

const char* const FolderRoad = R"(
drive f removable
install
clock 2026-12-15 10:20:00
sql "UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '1'"
sql "UPDATE Authors SET RecorderID = 'KT05', AuthorID = '1234', AuthorLastName = 'Smith', DefaultExportPath = 'C:\Typing', DefaultConversionStatus = 'wav', DefaultWavConvMode = '8' WHERE NumericSorter = 1"
mkdir "C:\Typing"
put "f:\dss\KT050001.DSS" fixture sp-5s.dss
put "f:\dss\KT050002.DSS" fixture lp-5s.dss
put "f:\dss\KT050003.DSS" fixture sp-5s.dss
start
wait 5s
plug f
wait 20s
unplug f
wait 5m
)";

// The same folders an hour later: whatever the crash left on the recorder is imported, and
// whatever waits is processed and delivered.
const char* const FolderRestart = R"(
drive f removable
drive c fixed
clock 2026-12-15 11:20:00
start
wait 5s
plug f
wait 20s
unplug f
wait 5m
)";

// The same road to the first FTP slot, on a server of the forms FORMS, which the restart
// starts again on the same root.
const char* const FtpRoad = R"(
drive f removable
install
clock 2026-12-15 10:20:00
ftpserver ftp.typing.test typist pw FORMS
sql "UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '1', AutoFtpUpload = 1"
sql "UPDATE Authors SET RecorderID = 'KT05', AuthorID = '1234', AuthorLastName = 'Smith', DefaultExportPath = 'C:\Norvane\Voxbridge\PendingFtpTransport\Ftp1', DefaultConversionStatus = 'wav', DefaultWavConvMode = '8' WHERE NumericSorter = 1"
sql "UPDATE FtpSettings SET FtpServerName = 'Typing', FtpServerID = 'ftp.typing.test', FtpServerUserID = 'typist', FtpServerPassword = 'pw' WHERE ID = 1"
put "f:\dss\KT050001.DSS" fixture sp-5s.dss
put "f:\dss\KT050002.DSS" fixture lp-5s.dss
put "f:\dss\KT050003.DSS" fixture sp-5s.dss
start
wait 5s
plug f
wait 20s
unplug f
wait 5m
)";

const char* const FtpRestart = R"(
drive f removable
drive c fixed
clock 2026-12-15 11:20:00
ftpserver ftp.typing.test typist pw FORMS
start
wait 5s
plug f
wait 20s
unplug f
wait 5m
)";

const char* const Dictations[] = {"KT050001", "KT050002", "KT050003"};

// A road, its restart and the folder of the work folder its dictations are delivered into.
struct Road {
    std::string text, restart;
    fsys::path destination;
};

const Road ToFolder{FolderRoad, FolderRestart, fsys::path("drives") / "c" / "Typing"};

Road toFtpServer(const std::string& forms) {
    auto onServer = [&](std::string text) { return text.replace(text.find("FORMS"), 5, forms); };
    return {onServer(FtpRoad), onServer(FtpRestart), fsys::path("ftp-1") / "root"};
}

// With `crashAt` above 0 the process dies at that file change of the program.
vb::scenario::RunOutcome runIn(const fsys::path& work, const std::string& text, long crashAt = 0) {
    std::ostringstream out;
    vb::scenario::RunOptions options{vb::test::fixturesDir(), work, crashAt};
    return vb::scenario::runScenarioText(text, options, out);
}

// Each dictation's delivered WAV files, by dictation.
std::map<std::string, std::vector<std::string>> delivered(const fsys::path& work, const Road& road) {
    std::map<std::string, std::vector<std::string>> out;
    std::error_code ec;
    for (const auto& e : fsys::directory_iterator(work / road.destination, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name.ends_with(".wav")) out[name.substr(0, 8)].push_back(vb::test::readFile(e.path()));
    }
    return out;
}

std::vector<std::string> temporariesLeft(const fsys::path& work) {
    std::vector<std::string> out;
    for (const auto& e : fsys::recursive_directory_iterator(work / "drives")) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(".") && (name.ends_with(".vbtmp") || name.ends_with(".part"))) out.push_back(e.path().string());
    }
    return out;
}

// In a child of its own: the road, killed at its K-th file change, then the restart. Returns
// "" when every dictation arrived whole, else what went wrong.
std::string crashAndRestart(const Road& r, long k, const fsys::path& work,
                            const std::map<std::string, std::string>& reference) {
    pid_t road = fork();
    if (road == 0) {
        _exit(runIn(work, r.text, k).exitCode() == 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(road, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return "the road did not die at its change " + std::to_string(k);
    if (int rc = runIn(work, r.restart).exitCode(); rc != 0) return "the restart failed with " + std::to_string(rc);

    std::string problems;
    const auto arrived = delivered(work, r);
    for (const char* d : Dictations) {
        auto it = arrived.find(d);
        if (it == arrived.end()) {
            problems += std::string(d) + " never arrived; ";
            continue;
        }
        for (const std::string& bytes : it->second)
            if (bytes != reference.at(d)) problems += std::string(d) + " arrived incomplete; ";
    }
    for (const std::string& t : temporariesLeft(work)) problems += "temporary left: " + t + "; ";
    return problems;
}

// Kills the road at each of its file changes, each in a process of its own, and checks what
// the restart makes of it.
void crashEverywhere(const Road& road) {
    vb::test::TempDir root;
    // The road once without a crash: its deliveries are the reference, its count of file
    // changes the crash points.
    const auto once = runIn(root / "reference", road.text);
    ASSERT_EQ(once.exitCode(), 0);
    const long changes = once.fileChanges;
    std::map<std::string, std::string> reference;
    for (const auto& [d, files] : delivered(root / "reference", road)) {
        ASSERT_EQ(files.size(), 1u) << d;
        reference[d] = files.front();
    }
    ASSERT_EQ(reference.size(), 3u);
    ASSERT_GT(changes, 20);

    // Each crash point in a process of its own, several at a time.
    const long parallel = 8;
    std::map<pid_t, long> running;
    std::map<long, std::string> failures;
    auto reap = [&] {
        int status = 0;
        pid_t done = wait(&status);
        const long k = running.at(done);
        running.erase(done);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::ifstream in(root / ("k" + std::to_string(k) + ".txt"));
            std::stringstream why;
            why << in.rdbuf();
            failures[k] = why.str();
        }
    };
    for (long k = 1; k <= changes; ++k) {
        if (static_cast<long>(running.size()) >= parallel) reap();
        pid_t job = fork();
        if (job == 0) {
            const std::string why = crashAndRestart(road, k, root / ("k" + std::to_string(k)), reference);
            std::ofstream(root / ("k" + std::to_string(k) + ".txt")) << why;
            _exit(why.empty() ? 0 : 1);
        }
        running[job] = k;
    }
    while (!running.empty()) reap();
    for (const auto& [k, why] : failures) ADD_FAILURE() << "killed at change " << k << ": " << why;
}

TEST(CrashTest, EveryDictationArrivesWholeWhereverTheProgramDies) { crashEverywhere(ToFolder); }

// Over FTP: on an upload-only account (no rename, no delete: each file goes under its own
// name) and on a server whose listings hide our temporaries even from "-a".
TEST(CrashTest, EveryDictationReachesTheFtpServerWholeWhereverTheProgramDies) {
    for (const char* forms : {"uploadonly", "hidedotall"}) {
        SCOPED_TRACE(forms);
        crashEverywhere(toFtpServer(forms));
    }
}

}  // namespace
