// The expectations of a scenario: what `expect` checks of the drives, windows, boxes, settings,
// transcript and FTP servers.
#include "scenario/Run.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/audio/Wav.h"
#include "platform/db/SetUpSql.h"
#include "platform/fs/Wildcard.h"
#include "platform/text/BasicText.h"

namespace vb::scenario {

// Picks the handler by the step's second word. A handler returns whether the expectation holds and
// puts what it saw into `found`. Opposite words such as "box" and "nobox" often share one handler,
// which reads s[1] again to learn which was asked, so a new pair needs two entries here and that
// test in its handler.
bool Run::expect(const Step& s, std::string& found) {
    using Handler = bool (Run::*)(const Step&, std::string&);
    static const std::map<std::string, Handler> handlers = {
        {"file", &Run::expectFile},
        {"nofile", &Run::expectNoFile},
        {"empty", &Run::expectEmpty},
        {"folder", &Run::expectFolder},
        {"nofolder", &Run::expectFolder},
        {"status", &Run::expectStatus},
        {"text", &Run::expectText},
        {"visible", &Run::expectVisibleOrEnabled},
        {"enabled", &Run::expectVisibleOrEnabled},
        {"box", &Run::expectBox},
        {"nobox", &Run::expectBox},
        {"sql", &Run::expectSql},
        {"unchanged", &Run::expectUnchanged},
        {"ended", &Run::expectEndedOrRunning},
        {"running", &Run::expectEndedOrRunning},
        {"transcript", &Run::expectTranscript},
        {"notranscript", &Run::expectTranscript},
        {"ftpfile", &Run::expectFtpFile},
        {"noftpfile", &Run::expectNoFtpFile},
        {"line", &Run::expectLines},
        {"lines", &Run::expectLines},
    };
    need(s, 2);
    auto it = handlers.find(s[1]);
    if (it == handlers.end()) throw ScenarioError(s.line, "unknown expectation " + s[1]);
    return (this->*it->second)(s, found);
}

bool Run::expectNoFile(const Step& s, std::string& found) {
    need(s, 3);
    auto m = matching(s[2]);
    found = m.empty() ? "" : "found " + m.front();
    return m.empty();
}

bool Run::expectEmpty(const Step& s, std::string& found) {
    need(s, 3);
    // A missing folder and an empty one are told apart: without a list the expectation fails, it
    // doesn't count as empty. Hidden and system files are asked for too.
    auto names = files_->listFiles(s[2], "*.*", fs::Attr::Hidden | fs::Attr::System);
    found = !names ? "no such folder" : names->empty() ? "" : "holds " + names->front();
    return names && names->empty();
}

bool Run::expectFolder(const Step& s, std::string& found) {
    need(s, 3);
    bool there = files_->folderExists(s[2]);
    found = there ? "it exists" : "it does not exist";
    // One comparison serves both words: "folder" needs `there` true, "nofolder" needs it false.
    return there == (s[1] == "folder");
}

bool Run::expectStatus(const Step& s, std::string& found) {
    need(s, 3);
    std::string now = controlOf("frmMain.lblShapeMessage").displayText();
    found = "status reads \"" + now + "\"";
    return now == s[2];
}

bool Run::expectText(const Step& s, std::string& found) {
    need(s, 4);
    std::string now;
    // A name without a dot is a window, whose caption is read; one with a dot is a control, whose
    // displayed text is read.
    if (s[2].find('.') == std::string::npos) now = formOf(s[2]).caption();
    else now = controlOf(s[2]).displayText();
    found = "it reads \"" + now + "\"";
    return now == unescapeLineBreaks(s[3]);
}

bool Run::expectVisibleOrEnabled(const Step& s, std::string& found) {
    need(s, 4);
    const std::string& what = s[1];
    ui::Control& c = controlOf(s[2]);
    // Visible means the user can see it: on a shown window too.
    bool now = what == "visible" ? c.effectiveVisible() && c.form().isShown() : c.effectiveEnabled();
    found = std::string("it is ") + (now ? "" : "not ") + what;
    // "1" asks for the state to be on; any other word asks for it to be off.
    return now == (s[3] == "1");
}

bool Run::expectBox(const Step& s, std::string& found) {
    need(s, 3);
    // Stays unset when the step gives no text, and then any text will do. An empty text given in
    // the step is still compared.
    std::optional<std::string> textWanted;
    if (s.size() > 3) textWanted = unescapeLineBreaks(s[3]);
    bool seen = false;
    // Looks through the whole record of shown boxes, not just the latest. Title and text must
    // match on the same box, and "*" stands for any title.
    for (const auto& b : backend_.shownBoxes())
        if ((s[2] == "*" || b.title == s[2]) && (!textWanted || b.text == *textWanted)) seen = true;
    found = seen ? "such a box was shown" : "no such box was shown";
    // A box that was expected but not seen is often one with slightly different wording, so the
    // last one shown is quoted.
    if (!seen && s[1] == "box" && !backend_.shownBoxes().empty())
        found +=
            " (last: \"" + backend_.shownBoxes().back().title + "\" \"" + backend_.shownBoxes().back().text + "\")";
    return seen == (s[1] == "box");
}

bool Run::expectSql(const Step& s, std::string& found) {
    need(s, 4);
    auto value = db::queryFirstValue(settingsFile(), s[2]);
    found = value ? "it is \"" + *value + "\"" : "no row";
    // No row fails even when the wanted value is empty.
    return value && *value == s[3];
}

bool Run::expectUnchanged(const Step&, std::string& found) {
    auto now = driveStamps();
    found = "";
    // Finds paths that are new or whose stamp differs from the one in beforeStart_, and stops at
    // the first. Removed paths can't turn up here, as only present ones are walked; the second
    // loop looks for those.
    for (const auto& [path, stamp] : now) {
        auto was = beforeStart_.find(path);
        if (was == beforeStart_.end()) found = "made " + path;
        else if (was->second != stamp) found = "changed " + path;
        if (!found.empty()) return false;
    }
    for (const auto& entry : beforeStart_)
        if (!now.count(entry.first)) {
            found = "removed " + entry.first;
            return false;
        }
    return true;
}

bool Run::expectEndedOrRunning(const Step& s, std::string& found) {
    // A program that was killed counts as ended, just like one that ended by itself.
    bool ended = backend_.ended() || killed_;
    found = ended ? "the program has ended" : "the program is running";
    return ended == (s[1] == "ended");
}

bool Run::expectTranscript(const Step& s, std::string& found) {
    need(s, 3);
    ftpEngine_->copyCommands();
    const bool wanted = s[1] == "transcript";
    for (const auto& line : backend_.transcript().lines())
        if (fs::matchesWildcard("*" + s[2] + "*", line)) {
            if (!wanted) found = "the line " + line;
            return wanted;
        }
    if (wanted) found = "no transcript line matches";
    return !wanted;
}

bool Run::expectFtpFile(const Step& s, std::string& found) {
    need(s, 4);
    std::vector<std::string> hosts;
    for (const auto& p : ftpMatching(s[2], s[3])) hosts.push_back(p.string());
    // The matches are already host paths, so the mapping only turns the text back into a path. The
    // checks start at word 4, after the two words that ftpMatching uses.
    return expectFiles(
        s, 4, hosts, [](const std::string& h) { return std::filesystem::path(h); }, found);
}

bool Run::expectNoFtpFile(const Step& s, std::string& found) {
    need(s, 4);
    auto m = ftpMatching(s[2], s[3]);
    found = m.empty() ? "" : "found " + m.front().filename().string();
    return m.empty();
}

bool Run::expectLines(const Step& s, std::string& found) {
    // "line" needs one word more than "lines": the text wanted after the line number.
    need(s, s[1] == "line" ? 5 : 4);
    const std::uint64_t n = parseCount(s, 3);
    auto bytes = files_->readWholeFile(s[2]);
    if (!bytes) {
        found = "no such file";
        return false;
    }
    std::vector<std::string> lines;
    bool allCrLf = true;
    std::size_t at = 0;
    // Cuts at each LF and drops a CR just before it. "a\r\nb\r\n" gives "a" and "b", with no empty
    // line after the last ending; "a\r\nb" gives the same two but clears allCrLf, as the last has
    // no ending. An empty file has 0 lines and leaves allCrLf true.
    while (at < bytes->size()) {
        auto lf = bytes->find('\n', at);
        std::size_t end = lf == std::string::npos ? bytes->size() : lf;
        // `end > at` keeps an LF at the very start of a line from looking at the byte before that
        // line, or before the file.
        bool crlf = lf != std::string::npos && end > at && (*bytes)[end - 1] == '\r';
        allCrLf = allCrLf && crlf;
        lines.push_back(bytes->substr(at, crlf ? end - 1 - at : end - at));
        at = lf == std::string::npos ? bytes->size() : lf + 1;
    }
    if (s[1] == "lines") {
        found = "it has " + std::to_string(lines.size()) + " lines" + (allCrLf ? "" : ", not all ended by CR LF");
        return allCrLf && lines.size() == n;
    }
    // Line numbers count from 1, so 0 is refused here before n - 1 is used as an index.
    if (n < 1 || n > lines.size()) {
        found = "it has " + std::to_string(lines.size()) + " lines";
        return false;
    }
    // The file's bytes are taken as code page 1252 and converted, so that they compare with the
    // step's text as UTF-8. Line endings play no part in this form.
    std::string line = text::Cp1252ToUtf8(lines[static_cast<std::size_t>(n - 1)]);
    found = "line " + std::to_string(n) + " reads \"" + line + "\"";
    return line == s[4];
}

namespace {

// Whether two files hold the same bytes, read side by side a piece at a time, so that neither
// is held whole. Only a regular file is opened (a pipe or a device would never end); any other
// reads as empty.
bool holdSameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    std::ifstream in[2];
    const std::filesystem::path* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i)
        if (std::filesystem::is_regular_file(*paths[i], ec)) in[i].open(*paths[i], std::ios::binary);
    constexpr std::streamsize Piece = 65536;
    std::vector<char> piece[2] = {std::vector<char>(Piece), std::vector<char>(Piece)};
    for (;;) {
        std::streamsize got[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            // A file that wasn't opened keeps its count of 0.
            if (!in[i].is_open()) continue;
            in[i].read(piece[i].data(), Piece);
            got[i] = in[i].gcount();
        }
        // The counts are compared first, so memcmp looks only at bytes both reads delivered and
        // not at leftovers of an earlier piece.
        if (got[0] != got[1] || std::memcmp(piece[0].data(), piece[1].data(), static_cast<std::size_t>(got[0])) != 0)
            return false;
        // A short piece is the end of both files, as their counts are equal. Two equal files of
        // exactly 65536 bytes need a second round, in which both reads give 0.
        if (got[0] < Piece) return true;
    }
}

}  // namespace

bool Run::expectFile(const Step& s, std::string& found) {
    need(s, 3);
    return expectFiles(
        s, 3, matching(s[2]), [this](const std::string& f) { return hostOf(f); }, found);
}

// Shared by drive and FTP files. `m` holds the files found, hostOfFile turns one of them into a
// path on the host, and from word `first` on the step holds pairs of a check and its value. All
// pairs are read before any file is looked at, so a misspelt check is reported even when no file
// matches.
template <class HostOf>
bool Run::expectFiles(const Step& s, size_t first, const std::vector<std::string>& m, HostOf hostOfFile,
                      std::string& found) {
    std::optional<size_t> count;
    std::optional<std::uint64_t> size;
    std::optional<std::string> same;
    std::optional<int> rate;
    // The condition amounts to i < s.size(), so a last word without its value still enters the
    // loop and is reported there.
    for (size_t i = first; i + 1 < s.size() + 1; i += 2) {
        if (i + 1 >= s.size()) throw ScenarioError(s.line, "expected a value after " + s[i]);
        if (s[i] == "count") count = parseCount(s, i + 1);
        else if (s[i] == "size") size = parseCount(s, i + 1);
        else if (s[i] == "same") same = s[i + 1];
        else if (s[i] == "wav") rate = parseIntCount(s, i + 1);
        else throw ScenarioError(s.line, "unknown word " + s[i]);
    }
    // With a count the number must match exactly, so "count 0" accepts no files at all; without
    // one, at least one file is needed.
    if (count ? m.size() != *count : m.empty()) {
        found = "found " + std::to_string(m.size()) + " file(s)";
        // Names at most three files, as in "found 5 file(s): a, b, c".
        for (size_t i = 0; i < m.size() && i < 3; ++i) found += (i ? ", " : ": ") + m[i];
        return false;
    }
    std::filesystem::path sameFile;
    if (same) {
        // A name with a ":" or a leading "\\" is a path as the program sees it and is mapped to
        // the host; any other is looked up under the fixtures folder.
        sameFile = same->find(':') != std::string::npos || same->rfind("\\\\", 0) == 0 ? hostOf(*same)
                                                                                       : options_.fixtures / *same;
        std::error_code ec;
        // Without the file to compare with nothing can be decided, so this is a broken scenario
        // and not a failed expectation.
        if (!std::filesystem::is_regular_file(sameFile, ec)) throw Broken{"no such file to compare: " + *same};
    }
    // Every matched file must pass every check given; the first that doesn't is named in `found`.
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
            if (!holdSameBytes(hostOfFile(file), sameFile)) {
                found = file + " holds other bytes";
                return false;
            }
        }
        if (rate) {
            auto facts = audio::readWavFacts(hostOfFile(file));
            // The file must be readable as WAV, hold PCM and have exactly the wanted sample rate.
            if (!facts || !facts->isPcm() || static_cast<int>(facts->sampleRate) != *rate) {
                found = file + (facts ? " is at " + std::to_string(facts->sampleRate) + " Hz" : " is no WAV file");
                return false;
            }
        }
    }
    return true;
}

}  // namespace vb::scenario
