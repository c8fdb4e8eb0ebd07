// The expectations of a scenario: what `expect` checks of the drives, windows, boxes, settings,
// transcript and FTP servers.
#include "scenario/Run.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/audio/Wav.h"
#include "platform/db/SetUpSql.h"
#include "platform/fs/Wildcard.h"
#include "platform/text/BasicText.h"

namespace vb::scenario {

bool Run::expect(const Step& s, std::string& found) {
    need(s, 2);
    const std::string& what = s[1];
    if (what == "file") return expectFile(s, found);
    if (what == "nofile") {
        need(s, 3);
        auto m = matching(s[2]);
        found = m.empty() ? "" : "found " + m.front();
        return m.empty();
    }
    if (what == "empty") {
        need(s, 3);
        auto names = files_->listFiles(s[2], "*.*", fs::Attr::Hidden | fs::Attr::System);
        found = !names ? "no such folder" : names->empty() ? ""
                                                           : "holds " + names->front();
        return names && names->empty();
    }
    if (what == "folder" || what == "nofolder") {
        need(s, 3);
        bool there = files_->folderExists(s[2]);
        found = there ? "it exists" : "it does not exist";
        return there == (what == "folder");
    }
    if (what == "status") {
        need(s, 3);
        std::string now = controlOf("frmMain.lblShapeMessage").displayText();
        found = "status reads \"" + now + "\"";
        return now == s[2];
    }
    if (what == "text") {
        need(s, 4);
        std::string now;
        if (s[2].find('.') == std::string::npos)
            now = formOf(s[2]).caption();
        else
            now = controlOf(s[2]).displayText();
        found = "it reads \"" + now + "\"";
        return now == unescapeLineBreaks(s[3]);
    }
    if (what == "visible" || what == "enabled") {
        need(s, 4);
        ui::Control& c = controlOf(s[2]);
        // Visible means the user can see it: on a shown window too.
        bool now = what == "visible" ? c.effectiveVisible() && c.form().isShown() : c.effectiveEnabled();
        found = std::string("it is ") + (now ? "" : "not ") + what;
        return now == (s[3] == "1");
    }
    if (what == "box" || what == "nobox") {
        need(s, 3);
        std::optional<std::string> textWanted;
        if (s.size() > 3) textWanted = unescapeLineBreaks(s[3]);
        bool seen = false;
        for (const auto& b : backend_.shownBoxes())
            if ((s[2] == "*" || b.title == s[2]) && (!textWanted || b.text == *textWanted)) seen = true;
        found = seen ? "such a box was shown" : "no such box was shown";
        if (!seen && what == "box" && !backend_.shownBoxes().empty())
            found += " (last: \"" + backend_.shownBoxes().back().title + "\" \"" + backend_.shownBoxes().back().text + "\")";
        return seen == (what == "box");
    }
    if (what == "sql") {
        need(s, 4);
        auto value = db::queryFirstValue(settingsFile(), s[2]);
        found = value ? "it is \"" + *value + "\"" : "no row";
        return value && *value == s[3];
    }
    if (what == "unchanged") {
        auto now = driveContents();
        found = "";
        for (const auto& [path, content] : now) {
            auto was = beforeStart_.find(path);
            if (was == beforeStart_.end()) found = "made " + path;
            else if (was->second != content) found = "changed " + path;
            if (!found.empty()) return false;
        }
        for (const auto& entry : beforeStart_)
            if (!now.count(entry.first)) {
                found = "removed " + entry.first;
                return false;
            }
        return true;
    }
    if (what == "ended" || what == "running") {
        bool ended = backend_.ended() || killed_;
        found = ended ? "the program has ended" : "the program is running";
        return ended == (what == "ended");
    }
    if (what == "transcript") {
        need(s, 3);
        ftpEngine_->copyCommands();
        for (const auto& line : backend_.transcript().lines())
            if (fs::matchesWildcard("*" + s[2] + "*", line)) return true;
        found = "no transcript line matches";
        return false;
    }
    if (what == "notranscript") {
        need(s, 3);
        ftpEngine_->copyCommands();
        for (const auto& line : backend_.transcript().lines())
            if (fs::matchesWildcard("*" + s[2] + "*", line)) {
                found = "the line " + line;
                return false;
            }
        return true;
    }
    if (what == "ftpfile") {
        need(s, 4);
        std::vector<std::string> hosts;
        for (const auto& p : ftpMatching(s[2], s[3])) hosts.push_back(p.string());
        return expectFiles(
            s, 4, hosts, [](const std::string& h) { return std::filesystem::path(h); }, found);
    }
    if (what == "noftpfile") {
        need(s, 4);
        auto m = ftpMatching(s[2], s[3]);
        found = m.empty() ? "" : "found " + m.front().filename().string();
        return m.empty();
    }
    if (what == "line" || what == "lines") return expectLines(s, found);
    throw ScenarioError(s.line, "unknown expectation " + what);
}

bool Run::expectLines(const Step& s, std::string& found) {
    need(s, s[1] == "line" ? 5 : 4);
    auto bytes = files_->readWholeFile(s[2]);
    if (!bytes) {
        found = "no such file";
        return false;
    }
    std::vector<std::string> lines;
    bool allCrLf = true;
    std::size_t at = 0;
    while (at < bytes->size()) {
        auto lf = bytes->find('\n', at);
        std::size_t end = lf == std::string::npos ? bytes->size() : lf;
        bool crlf = lf != std::string::npos && end > at && (*bytes)[end - 1] == '\r';
        allCrLf = allCrLf && crlf;
        lines.push_back(bytes->substr(at, crlf ? end - 1 - at : end - at));
        at = lf == std::string::npos ? bytes->size() : lf + 1;
    }
    long n = 0;
    try {
        n = std::stol(s[3]);
    } catch (const std::exception&) {
        throw ScenarioError(s.line, "expected a line number: " + s[3]);
    }
    if (s[1] == "lines") {
        found = "it has " + std::to_string(lines.size()) + " lines" + (allCrLf ? "" : ", not all ended by CR LF");
        return allCrLf && static_cast<long>(lines.size()) == n;
    }
    if (n < 1 || n > static_cast<long>(lines.size())) {
        found = "it has " + std::to_string(lines.size()) + " lines";
        return false;
    }
    std::string line = text::Cp1252ToUtf8(lines[static_cast<std::size_t>(n - 1)]);
    found = "line " + std::to_string(n) + " reads \"" + line + "\"";
    return line == s[4];
}

bool Run::expectFile(const Step& s, std::string& found) {
    need(s, 3);
    return expectFiles(
        s, 3, matching(s[2]), [this](const std::string& f) { return hostOf(f); }, found);
}

template <class HostOf>
bool Run::expectFiles(const Step& s, size_t first, const std::vector<std::string>& m, HostOf hostOfFile,
                      std::string& found) {
    std::optional<size_t> count;
    std::optional<std::uint64_t> size;
    std::optional<std::string> same;
    std::optional<int> rate;
    for (size_t i = first; i + 1 < s.size() + 1; i += 2) {
        if (i + 1 >= s.size()) throw ScenarioError(s.line, "expected a value after " + s[i]);
        if (s[i] == "count") count = std::stoul(s[i + 1]);
        else if (s[i] == "size") size = std::stoull(s[i + 1]);
        else if (s[i] == "same") same = s[i + 1];
        else if (s[i] == "wav") rate = std::stoi(s[i + 1]);
        else throw ScenarioError(s.line, "unknown word " + s[i]);
    }
    if (count ? m.size() != *count : m.empty()) {
        found = "found " + std::to_string(m.size()) + " file(s)";
        for (size_t i = 0; i < m.size() && i < 3; ++i) found += (i ? ", " : ": ") + m[i];
        return false;
    }
    std::string sameBytes;
    if (same) {
        std::filesystem::path from = same->find(':') != std::string::npos || same->rfind("\\\\", 0) == 0
                                         ? hostOf(*same)
                                         : options_.fixtures / *same;
        std::ifstream in(from, std::ios::binary);
        if (!in) throw Broken{"no such file to compare: " + *same};
        std::ostringstream b;
        b << in.rdbuf();
        sameBytes = b.str();
    }
    for (const auto& file : m) {
        if (size) {
            std::error_code ec;
            auto len = std::filesystem::file_size(hostOfFile(file), ec);
            if (ec || len != *size) {
                found = file + " has " + (ec ? std::string("no") : std::to_string(len)) + " bytes";
                return false;
            }
        }
        if (same) {
            std::ifstream in(hostOfFile(file), std::ios::binary);
            std::ostringstream b;
            b << in.rdbuf();
            if (b.str() != sameBytes) {
                found = file + " holds other bytes";
                return false;
            }
        }
        if (rate) {
            auto facts = audio::readWavFacts(hostOfFile(file));
            if (!facts || !facts->isPcm() || static_cast<int>(facts->sampleRate) != *rate) {
                found = file + (facts ? " is at " + std::to_string(facts->sampleRate) + " Hz" : " is no WAV file");
                return false;
            }
        }
    }
    return true;
}

}  // namespace vb::scenario
