/*
 * Moves a recorder's settings between its configuration file and the editor. Reading takes the
 * whole file into memory once and fills the boxes from those bytes; writing puts one key after
 * another into the file on the recorder. Both first check that the recorder is there, work behind
 * the busy display after a pause of one second, and show their message boxes once that display has
 * ended.
 */
#include "devices/GrundigConfigFile.h"

#include <optional>
#include <regex>

#include "devices/DeviceSetup.h"
#include "devices/GrundigEditor.h"
#include "platform/ini/Profile.h"
#include "platform/text/BasicText.h"

namespace vb::devices {

namespace {

constexpr const char* WriteRefused = "The configuration data could not be written to the Grundig";

std::string configPath(frame::Program& program) { return driveLetterText(program) + ":\\System\\GHConf.ini"; }

// This array and the two below run in parallel: index 1 means section WORK_TYPE, key WTMODE and
// the Worktype list. Change their order only together.
const char* const ListSections[] = {"TYPISTLIST", "WORK_TYPE", "GROUP"};
const char* const ModeKeys[] = {"TPMODE", "WTMODE", "GRMODE"};
constexpr GrundigListKind Lists[] = {GrundigListKind::Priority, GrundigListKind::Worktype, GrundigListKind::Secretary};

// The mode item a file value names: 0, 1 or 2 as a number; nullopt for anything else.
std::optional<int> modeItem(const std::string& value) {
    // The pattern must match the whole value: " +1.0 " gives 1, "1x" gives nullopt, and "1.5" or
    // "3" match but are turned down by the comparison below.
    static const std::regex number(R"(\s*[+-]?(\d+(\.\d*)?|\.\d+)\s*)");
    if (!std::regex_match(value, number)) return std::nullopt;
    const double v = text::Val(value);
    if (v == 0 || v == 1 || v == 2) return static_cast<int>(v);
    return std::nullopt;
}

// The editor, the hidden boxes and the version label filled from the file's bytes.
void fillEditor(frame::Program& program, const std::string& bytes) {
    auto& tab = grundigTab(program);
    const std::optional<std::string> file = bytes;
    auto get = [&](const char* section, const char* key, const char* fallback) {
        return ini::getProfileString(file, section, key, fallback);
    };
    const auto id = get("AUTHORLIST", "NAME1", "?");
    tab.txtDigtaName.setText(text::Left(id.value, RecorderIdLength(id.copied)));

    for (int l = 0; l < 3; ++l) {
        auto& list = grundigList(program, Lists[l]);
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            // The keys count from 1 while the entries count from 0. A missing key gives a single
            // blank.
            std::string v = text::Left(get(ListSections[l], ("NAME" + std::to_string(i + 1)).c_str(), " ").value, 16);
            // The first list keeps only what stands before a comma, so "SMITH,3" shows as "SMITH";
            // without a comma the whole text stays.
            if (l == 0) v = v.substr(0, v.find(','));
            list.entries[i]->setText(v);
        }
    }
    auto device = [&](const char* key, long cut) { return text::Left(get("DEVICE", key, " ").value, cut); };
    tab.serialBoxes[0]->setText(device("VA", 16));
    tab.serialBoxes[1]->setText(device("CONFERENCE", 16));
    // A mode that is missing or not 0, 1 or 2 leaves the list at item 0, which ClearGrundigEditor
    // selected before the file was read.
    for (int l = 0; l < 3; ++l)
        if (auto item = modeItem(device(ModeKeys[l], 255))) selectMode(program, Lists[l], *item);
    tab.serialBoxes[2]->setText(device("NRMODE", 16));
    tab.serialBoxes[3]->setText(device("SERIALBARCODE", 25));
    tab.serialBoxes[4]->setText(device("SERIALPCB", 25));
    const std::string version = device("VERSION", 25);
    tab.serialBoxes[5]->setText(version);
    tab.lblGrundigVersionData.setCaption(GrundigVersionCaption(version));
    tab.lblGrundigVersionData.setVisible(true);
}

// The puts of a write, in their order; false at the first the file system refuses.
bool putEditor(frame::Program& program) {
    auto& tab = grundigTab(program);
    const std::string path = configPath(program);
    auto put = [&](const char* section, const std::string& key, const std::string& value) {
        return ini::WritePrivateProfileString(program.files, section, key, value, path);
    };
    const std::string id = tab.txtDigtaName.text();
    // The ID goes out twice, "AB12" as "AB12,AB12", which is the form RecorderIdLength relies on
    // when it is read back.
    if (!put("AUTHORLIST", "NAME1", id + "," + id)) return false;
    for (int l = 0; l < 3; ++l) {
        auto& list = grundigList(program, Lists[l]);
        // Empty entries are written too, so a name cleared in the editor is also cleared on the
        // recorder.
        for (std::size_t i = 0; i < list.entries.size(); ++i)
            if (!put(ListSections[l], "NAME" + std::to_string(i + 1), list.entries[i]->text())) return false;
    }
    for (int l = 0; l < 3; ++l) {
        const int item = grundigList(program, Lists[l]).comboMode->listIndex();
        // With no item from 0 to 2 selected, the key is not written and the recorder keeps its
        // mode.
        if (item >= 0 && item <= 2 && !put("DEVICE", ModeKeys[l], std::to_string(item))) return false;
    }
    return true;
}

void pauseOneSecond(frame::Program& program) {
    program.state.WaitStart = static_cast<double>(program.app.now());
    program.app.pause(1000);
}

}  // namespace

std::string GrundigVersionCaption(const std::string& version) {
    // A value "ABCDEFGHIJ0123" gives "Ver 012.3". With 13 characters the caption ends in the
    // point, and with fewer than 11 only "Ver " is left.
    std::string caption = "Ver " + text::Mid(version, 11, 2) + text::Mid(version, 13, 1);
    if (text::Len(version) >= 13) caption += ".";
    return caption + text::Mid(version, 14, 1);
}

// Takes off the comma and halves the rest: 9 characters read, as in "AB12,AB12", give 4. A half
// goes to the even neighbour, so 6 gives 2.5 and then 2; a negative result becomes 0.
long RecorderIdLength(int copied) { return std::max(0LL, text::RoundHalfEven((copied - 1) / 2.0)); }

void ReadGrundigConfiguration(frame::Program& program) {
    focusSink(program);
    if (!grundigPresent(program)) {
        noGrundig(program);
        return;
    }
    std::optional<std::string> bytes;
    {
        GrundigBusyDisplay busy(program, "Reading from recorder, please wait...");
        ClearGrundigEditor(program);
        pauseOneSecond(program);
        // Read once, after the pause: a recorder pulled meanwhile gives the not-found message,
        // never an empty editor that a later Write would copy onto the recorder.
        bytes = program.files.readWholeFile(configPath(program));
        if (bytes) fillEditor(program, *bytes);
    }
    if (!bytes) noGrundig(program);
}

void WriteGrundigConfiguration(frame::Program& program) {
    focusSink(program);
    // Hidden before the recorder is looked for, so the label stays away on every outcome; only a
    // later read shows it again.
    grundigTab(program).lblGrundigVersionData.setVisible(false);
    if (!grundigPresent(program)) {
        noGrundig(program);
        return;
    }
    bool written = false;
    {
        GrundigBusyDisplay busy(program, "Writing to recorder, please wait...");
        pauseOneSecond(program);
        written = putEditor(program);
        if (written) {
            // The delay is a number of one-second pauses, spent with the wait notice still up: 2.5
            // rounds to 2, 3.5 to 4, and zero or less adds none. A failed write skips it.
            const long long rounds = text::RoundHalfEven(text::Val(program.state.RecorderClearDelay));
            for (long long i = 0; i < rounds; ++i) pauseOneSecond(program);
        }
    }
    tell(program, written ? "The configuration data has been written to the Grundig" : WriteRefused,
         written ? ui::Icon::Information : ui::Icon::Exclamation);
}

}  // namespace vb::devices
