// The files set-up steps write: text, bytes, fixtures, generated DSS and WAV files, patches.
#include "scenario/Run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "faults/SettingsDamage.h"
#include "platform/audio/DssHeader.h"
#include "platform/audio/WavWriter.h"
#include "platform/db/Schema.h"
#include "platform/db/SetUpSql.h"
#include "platform/text/BasicText.h"

namespace vb::scenario {

// Missing parent folders are made first, so a step may name a path whose folder no earlier step
// created. Truncating drops what an older file held, and binary mode keeps line breaks as given.
void Run::writeHost(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
    if (!f) throw Broken{"cannot write " + p.string()};
}

// damagedPages_ ties the two forms together. Damage stores the page's offset and its former bytes
// under the table's name, and repair writes them back and drops the entry. Damaging a table twice
// does nothing the second time, since saving again would record the zeroed page as the one to
// restore.
void Run::damageSettingsTable(const Step& s) {
    const db::TableSpec* table = db::findTable(s[2]);
    if (!table) throw ScenarioError(s.line, "the settings database has no table " + s[2]);
    const bool repair = s[1] == "repair";
    if (repair && !damagedPages_.count(table->name)) throw ScenarioError(s.line, s[2] + " is not damaged");
    try {
        if (repair) {
            const auto& [offset, bytes] = damagedPages_[table->name];
            faults::overwritePage(settingsFile(), offset, bytes);
            // Erased only after the write went through, so a repair that throws keeps the saved
            // bytes.
            damagedPages_.erase(table->name);
        } else if (!damagedPages_.count(table->name)) {
            const faults::PagePlace place = faults::rootPagePlace(settingsFile(), table->name);
            damagedPages_[table->name] = {place.offset, faults::zeroRootPage(settingsFile(), table->name)};
        }
    } catch (const std::runtime_error& e) {
        throw Broken{"settings " + s[1] + ": " + e.what()};
    }
}

// Overwrites bytes in place and never lengthens the file. In a file of 10 bytes, offset 8 takes
// "0d0a" but refuses "0d0a00", whose 3 bytes exceed the 2 left.
void Run::patch(const Step& s) {
    const auto file = hostOf(s[1]);
    const std::string& hex = s[3];
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    const std::uint64_t at = parseCount(s, 2);
    // The order of the tests matters: `size` means nothing when `ec` is set, and `at > size` must
    // be ruled out before `size - at`, which is unsigned and would wrap round to a huge number.
    if (ec || hex.empty() || hex.size() % 2 != 0 ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos || at > size || hex.size() / 2 > size - at)
        throw ScenarioError(s.line, "patch takes a file, an offset inside it and bytes in hexadecimal");
    std::string bytes;
    // Two digits make one byte, so "0D0a" gives 13 and 10. The check above has left only whole
    // pairs of hexadecimal digits, so stoi cannot fail here.
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    // Opening for reading as well as writing keeps the present contents; with `out` alone the file
    // would be emptied.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw Broken{"patch: " + file.string()};
}

void Run::put(const Step& s) {
    need(s, 4);
    const std::string& path = s[1];
    const std::string& how = s[2];
    // The host path is looked up inside the callback, so that the lookup, like the write, sees an
    // unplugged drive as present.
    withDrivePresent(path, [&] {
        auto host = hostOf(path);
        if (how == "text") {
            writeHost(host, unescapeLineBreaks(s[3]));
        } else if (how == "cp1252") {
            writeHost(host, text::Utf8ToCp1252(unescapeLineBreaks(s[3])));
        } else if (how == "bytes") {
            // Zeros, as a file of that length with nothing written holds: a large one costs
            // the run neither memory nor disk.
            writeHost(host, "");
            std::error_code ec;
            // Grown from the emptied file, so it reads as zeros even where a file with other
            // contents stood before.
            std::filesystem::resize_file(host, parseCount(s, 3), ec);
            if (ec) throw Broken{"cannot write " + host.string()};
        } else if (how == "fixture") {
            auto from = options_.fixtures / s[3];
            std::ifstream in(from, std::ios::binary);
            if (!in) throw Broken{"no fixture " + from.string()};
            std::ostringstream bytes;
            // An empty fixture sets the fail bit of `bytes`, yet str() still gives an empty
            // string, so it is written as an empty file.
            bytes << in.rdbuf();
            writeHost(host, bytes.str());
        } else if (how == "dss") {
            makeDss(host, s);
        } else if (how == "wav") {
            makeWav(host, s);
        } else {
            throw ScenarioError(s.line, "put takes text, cp1252, bytes, fixture, dss or wav");
        }
    });
}

namespace {

// "2", "0.5": the generator's length, which goes into its command line as it is written.
bool isSeconds(const std::string& w) {
    // A word without a dot is taken whole, and the "1" merely lets the missing fraction pass. "5."
    // and ".5" fail on their empty side, "1.2.3" on the second dot left in the fraction, and signs
    // and exponents on the digit check.
    const auto dot = w.find('.');
    const std::string whole = w.substr(0, dot), fraction = dot == std::string::npos ? "1" : w.substr(dot + 1);
    const auto digitsOnly = [](const std::string& d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string::npos;
    };
    return digitsOnly(whole) && digitsOnly(fraction);
}

}  // namespace

// Builds one shell command for the generator. Words from the fifth on are options: `lp
// work-type=3` becomes `--mode lp`, then the offset the header layout gives for the work type,
// then `--work-type '3'`.
void Run::makeDss(const std::filesystem::path& host, const Step& s) {
    if (!isSeconds(s[3])) throw ScenarioError(s.line, "put: \"" + s[3] + "\" is not a length in seconds (2, 0.5)");
    std::filesystem::create_directories(host.parent_path());
    std::string cmd = "python3 '" + (options_.fixtures / "make_dss.py").string() + "' --seconds " + s[3];
    bool workOffset = false, excOffset = false;
    for (size_t i = 4; i < s.size(); ++i) {
        const std::string& w = s[i];
        if (w == "sp" || w == "lp") {
            cmd += " --mode " + w;
            continue;
        }
        auto eq = w.find('=');
        if (eq == std::string::npos || eq == 0) throw ScenarioError(s.line, "expected OPTION=VALUE: " + w);
        // Split at the first "=", so "a=b=c" gives the key "a" and the value "b=c", and "a="
        // passes an empty value.
        std::string key = w.substr(0, eq), value = w.substr(eq + 1);
        // The value goes into the command between single quotes; one inside it would end the
        // quoting early.
        for (char c : key + value)
            if (c == '\'') throw ScenarioError(s.line, "a quote in a dss option");
        if (key == "work-type-offset") workOffset = true;
        if (key == "exc-asg-offset") excOffset = true;
        // Only words already read count here, so a step that sets its own offset must give it
        // before the field it belongs to. The same holds for exc-asg below.
        if (key == "work-type" && !workOffset) {
            cmd += " --work-type-offset " + std::to_string(audio::kDssHeaderLayout.worktype.offset);
            workOffset = true;
        }
        if (key == "exc-asg" && !excOffset) {
            cmd += " --exc-asg-offset " + std::to_string(audio::kDssHeaderLayout.excAsg.offset);
            excOffset = true;
        }
        cmd += " --" + key + " '" + value + "'";
    }
    cmd += " '" + host.string() + "' >/dev/null 2>&1";
    // The generator's output is discarded, so the exit status alone tells of a failure.
    if (std::system(cmd.c_str()) != 0) throw Broken{"the DSS generator failed"};
}

void Run::makeWav(const std::filesystem::path& host, const Step& s) {
    if (!isSeconds(s[3])) throw ScenarioError(s.line, "expected: put PATH wav SECONDS [RATE]");
    const double seconds = std::stod(s[3]);
    const int rate = s.size() > 4 ? parseIntCount(s, 4) : 8000;
    // A rate of 0 would give no samples whatever the length.
    if (rate == 0) throw ScenarioError(s.line, "expected: put PATH wav SECONDS [RATE]");
    std::filesystem::create_directories(host.parent_path());
    std::error_code ec;
    std::filesystem::remove(host, ec);
    audio::WavWriter writer(host, rate);
    // Rounded, not cut, so a product that floating point puts just below a whole number still
    // gives that number of samples.
    auto total = static_cast<std::uint64_t>(std::llround(seconds * rate));
    std::vector<std::int16_t> silence(4096, 0);
    bool ok = writer.open();
    // Written in blocks of at most 4096 samples, so memory use does not grow with the length. Two
    // seconds at 8000 Hz are 16000 samples: three full blocks and one of 3712.
    for (std::uint64_t left = total; ok && left > 0;) {
        auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, silence.size()));
        ok = writer.write(silence.data(), n);
        left -= n;
    }
    // commit() is reached only when every write succeeded. A length of 0 skips the loop and still
    // commits a file without samples.
    if (!ok || writer.commit() != audio::WavWriter::Result::Ok) throw Broken{"cannot write " + host.string()};
}

}  // namespace vb::scenario
