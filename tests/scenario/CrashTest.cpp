// The program dies abruptly at each of its file changes along a whole road, and is started
// again on the same folders (and server): every dictation still reaches its destination, whole,
// and no temporary is left on our side. The roads: three DSS dictations off a recorder,
// converted, to a folder and to an FTP server; and three recordings off an RCA recorder,
// delivered as they are under their RCA names, which a crash leaves as they would have been
// without it, however many of them wait for processing while no recorder is plugged in.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "scenario/ScenarioRunner.h"
#include "support/TestSupport.h"

namespace {

namespace fsys = std::filesystem;

const char* const DssRoad = R"(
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
const char* const DssRestart = R"(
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

// Recordings in two of the RCA recorder's folders, each in its own format, delivered as they
// are: the format "RCA" keeps every recording's own extension.
const char* const RcaRoad = R"(
drive f removable
install
clock 2026-12-15 10:00:00
sql "UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '0', OptImportPathA = 'e:\Anything'"
sql "UPDATE Authors SET RecorderID = 'TOMS', AuthorID = '31', AuthorLastName = 'Toms', DefaultExportPath = 'C:\Typing', DefaultConversionStatus = 'RCA' WHERE NumericSorter = 1"
mkdir "C:\Typing"
put "f:\rcaDVM_setup.exe" bytes 10
put "f:\RCAuser\TOMS.usr" text ""
put "f:\A\REC00007.WAV" fixture grundig-sample-16k.wav
put "f:\A\REC00008.voc" bytes 5000
mkdir "f:\B"
put "f:\C\REC00009.VOC" bytes 7000
mkdir "f:\D"
start
wait 6s
plug f
wait 20s
unplug f
wait 5m
)";

// An hour later, with no recorder plugged in for the first minutes: what waits is processed
// then; the recorder comes back for what the crash left on it.
const char* const RcaRestart = R"(
drive f removable
drive c fixed
clock 2026-12-15 11:00:00
start
wait 3m
plug f
wait 20s
unplug f
wait 5m
)";

// A road, its restart, and what its deliveries are.
struct Road {
    std::string text;
    std::string restart;
    std::vector<std::string> dictations;
    // The dictation a delivered file is of, empty for any other file; and what of its name
    // must be as without the crash.
    std::function<std::string(const std::string& name, const std::string& bytes)> dictationOf;
    std::function<std::string(const std::string& name)> nameShape;
    // Where, below the work folder, the deliveries land.
    fsys::path destination = fsys::path("drives") / "c" / "Typing";
};

std::string firstWords(const std::string& name, int words) {
    std::size_t at = 0;
    for (int i = 0; i < words && at != std::string::npos; ++i) at = name.find(' ', at + (i > 0));
    return name.substr(0, at);
}

std::string extensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

const Road& dssRoad() {
    static const Road road{DssRoad,
                           DssRestart,
                           {"KT050001", "KT050002", "KT050003"},
                           [](const std::string& name, const std::string&) {
                               return name.size() > 8 && name.ends_with(".wav") ? name.substr(0, 8) : "";
                           },
                           [](const std::string& name) { return extensionOf(name); }};
    return road;
}

// `text` with `from` replaced by `to`, which it must hold.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The DSS road to the first FTP slot, on a server of the forms `forms`, which the restart
// starts again on the same root.
Road dssRoadToFtpServer(const std::string& forms) {
    const std::string server = "ftpserver ftp.typing.test typist pw " + forms + "\n";
    Road road = dssRoad();
    road.text = replaced(road.text, "start\n", server + "start\n");
    road.text = replaced(road.text, "RecorderClearDelay = '1'", "RecorderClearDelay = '1', AutoFtpUpload = 1");
    road.text = replaced(road.text, "'C:\\Typing'", "'C:\\Norvane\\Voxbridge\\PendingFtpTransport\\Ftp1'");
    road.text = replaced(road.text, "mkdir \"C:\\Typing\"",
                         "sql \"UPDATE FtpSettings SET FtpServerName = 'Typing', FtpServerID = 'ftp.typing.test', "
                         "FtpServerUserID = 'typist', FtpServerPassword = 'pw' WHERE ID = 1\"");
    road.restart = replaced(road.restart, "start\n", server + "start\n");
    road.destination = fsys::path("ftp-1") / "root";
    return road;
}

// "TOMS Toms A0000007 12 15 2026 10 00 05 AM.wav": recorder ID, author, folder letter and
// number, then the recording's own time, which differs from run to run. A delivery is known
// by its length, whatever it is named.
const Road& rcaRoad() {
    static const Road road{
        RcaRoad,
        RcaRestart,
        {"A0000007", "A0000008", "C0000009"},
        [](const std::string& name, const std::string& bytes) -> std::string {
            if (name.starts_with(".")) return "";
            return bytes.size() == 5000 ? "A0000008" : bytes.size() == 7000 ? "C0000009" : "A0000007";
        },
        [](const std::string& name) { return firstWords(name, 3) + extensionOf(name); }};
    return road;
}

// With `crashAt` above 0 the process dies at that file change of the program.
vb::scenario::RunOutcome runIn(const fsys::path& work, const std::string& text, long crashAt = 0) {
    std::ostringstream out;
    vb::scenario::RunOptions options{vb::test::fixturesDir(), work, crashAt};
    return vb::scenario::runScenarioText(text, options, out);
}

struct Delivery {
    std::string name;
    std::string bytes;
};

// Each dictation's delivered files, by dictation.
std::map<std::string, std::vector<Delivery>> delivered(const Road& road, const fsys::path& work) {
    std::map<std::string, std::vector<Delivery>> out;
    std::error_code ec;
    for (const auto& e : fsys::directory_iterator(work / road.destination, ec)) {
        const std::string name = e.path().filename().string();
        std::string bytes = vb::test::readFile(e.path());
        if (const std::string d = road.dictationOf(name, bytes); !d.empty()) out[d].push_back({name, std::move(bytes)});
    }
    return out;
}

std::vector<std::string> temporariesLeft(const fsys::path& work) {
    std::vector<std::string> out;
    for (const auto& e : fsys::recursive_directory_iterator(work / "drives")) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(".") && (name.ends_with(".vbtmp") || name.ends_with(".part") || name.ends_with(".vbrca")))
            out.push_back(e.path().string());
    }
    return out;
}

// In a child of its own: the road, killed at its K-th file change. False when it did not die there.
bool killedAt(const Road& road, long k, const fsys::path& work) {
    pid_t child = fork();
    if (child == 0) {
        _exit(runIn(work, road.text, k).exitCode() == 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// What a road's run delivered against the reference: every dictation arrived, whole and
// named as the reference is; "" when so, else what went wrong.
std::string againstReference(const Road& road, const fsys::path& work,
                             const std::map<std::string, Delivery>& reference) {
    std::string problems;
    const auto arrived = delivered(road, work);
    for (const std::string& d : road.dictations) {
        auto it = arrived.find(d);
        if (it == arrived.end()) {
            problems += d + " never arrived; ";
            continue;
        }
        for (const Delivery& got : it->second) {
            if (got.bytes != reference.at(d).bytes) problems += d + " arrived incomplete; ";
            if (road.nameShape(got.name) != road.nameShape(reference.at(d).name))
                problems += d + " arrived as \"" + got.name + "\" where without the crash it is \"" +
                            reference.at(d).name + "\"; ";
        }
    }
    for (const std::string& t : temporariesLeft(work)) problems += "temporary left: " + t + "; ";
    return problems;
}

// The road once without a crash: its deliveries, one for each dictation.
std::map<std::string, Delivery> referenceOf(const Road& road, const fsys::path& work, long& changes) {
    const auto once = runIn(work, road.text);
    EXPECT_EQ(once.exitCode(), 0);
    changes = once.fileChanges;
    std::map<std::string, Delivery> reference;
    for (const auto& [d, files] : delivered(road, work)) {
        EXPECT_EQ(files.size(), 1u) << d;
        reference[d] = files.front();
    }
    EXPECT_EQ(reference.size(), road.dictations.size());
    EXPECT_GT(changes, 20);
    return reference;
}

// Each crash point in a process of its own, several at a time: the road killed there, the
// restart, and the deliveries against the reference.
void crashEverywhere(const Road& road) {
    vb::test::TempDir root;
    long changes = 0;
    const auto reference = referenceOf(road, root / "reference", changes);
    if (::testing::Test::HasFailure()) return;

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
            const fsys::path work = root / ("k" + std::to_string(k));
            std::string why;
            if (!killedAt(road, k, work)) why = "the road did not die at its change " + std::to_string(k);
            else if (int rc = runIn(work, road.restart).exitCode(); rc != 0)
                why = "the restart failed with " + std::to_string(rc);
            else why = againstReference(road, work, reference);
            std::ofstream(root / ("k" + std::to_string(k) + ".txt")) << why;
            _exit(why.empty() ? 0 : 1);
        }
        running[job] = k;
    }
    while (!running.empty()) reap();
    for (const auto& [k, why] : failures) ADD_FAILURE() << "killed at change " << k << ": " << why;
}

TEST(CrashTest, EveryDictationArrivesWholeWhereverTheProgramDies) { crashEverywhere(dssRoad()); }

// Over FTP: on an upload-only account (no rename, no delete: each file goes under its own
// name) and on a server whose listings hide our temporaries even from "-a".
TEST(CrashTest, EveryDictationReachesTheFtpServerWholeWhereverTheProgramDies) {
    for (const char* forms : {"uploadonly", "hidedotall"}) {
        SCOPED_TRACE(forms);
        crashEverywhere(dssRoadToFtpServer(forms));
    }
}

TEST(CrashTest, EveryRcaRecordingArrivesWholeAndNamedAsWithoutTheCrash) { crashEverywhere(rcaRoad()); }

// The program dies with the recordings of the RCA recorder's folder A waiting for processing,
// and starts again with no recorder plugged in: they are delivered under their RCA names, each
// with its own extension, as they would have been right after their import.
TEST(CrashTest, RcaRecordingsWaitingWithNoRecorderPluggedInKeepTheirRcaNames) {
    vb::test::TempDir root;
    long changes = 0;
    const auto reference = referenceOf(rcaRoad(), root / "reference", changes);
    if (::testing::Test::HasFailure()) return;
    // The first file change after which both recordings of folder A wait.
    auto waiting = [](const fsys::path& work) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e :
             fsys::directory_iterator(work / "drives" / "c" / "Norvane" / "Voxbridge" / "PendingProcessing", ec))
            if (!e.path().filename().string().starts_with(".")) names.push_back(e.path().filename().string());
        return names;
    };
    const char* const noRecorder = R"(
drive f removable
drive c fixed
clock 2026-12-15 11:00:00
start
wait 5m
)";
    for (long k = 1; k <= changes; ++k) {
        const fsys::path work = root / ("k" + std::to_string(k));
        ASSERT_TRUE(killedAt(rcaRoad(), k, work)) << k;
        if (waiting(work).size() < 2) continue;
        EXPECT_EQ(runIn(work, noRecorder).exitCode(), 0);
        EXPECT_TRUE(waiting(work).empty());
        const auto arrived = delivered(rcaRoad(), work);
        for (const char* d : {"A0000007", "A0000008"}) {
            ASSERT_EQ(arrived.count(d), 1u) << d << " after a crash at change " << k;
            ASSERT_EQ(arrived.at(d).size(), 1u) << d;
            EXPECT_EQ(rcaRoad().nameShape(arrived.at(d).front().name), rcaRoad().nameShape(reference.at(d).name));
            EXPECT_EQ(arrived.at(d).front().bytes, reference.at(d).bytes);
        }
        return;
    }
    FAIL() << "no crash point leaves both recordings of folder A waiting";
}

}  // namespace
