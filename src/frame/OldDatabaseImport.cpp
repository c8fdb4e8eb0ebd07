#include "frame/OldDatabaseImport.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "frame/UpgradeWindow.h"
#include "platform/db/Error.h"
#include "platform/db/OldDatabase.h"
#include "platform/db/Schema.h"
#include "platform/system/SecretBox.h"
#include "platform/text/BasicText.h"
#include "platform/ui/OldFileDataSource.h"

namespace vb::frame {

namespace {

// How an older value is taken.
enum class Conversion { None, FirstCharacter, OemLogo, Secret };

// One field of the current row: an optional default written first, then each older name in
// turn, so the later one wins where both exist.
struct FieldCopy {
    std::string target;
    std::vector<std::string> from;
    std::optional<db::Value> byDefault;
    Conversion conversion = Conversion::None;
};

using FieldMap = std::vector<FieldCopy>;

FieldCopy same(const std::string& name) { return {name, {name}, std::nullopt}; }
FieldCopy withDefault(const std::string& name, db::Value value) { return {name, {name}, std::move(value)}; }

void addSeries(FieldMap& map, const std::string& prefix, std::string_view items, const std::string& suffix,
               const std::optional<db::Value>& byDefault = std::nullopt) {
    for (char c : items) map.push_back({prefix + c + suffix, {prefix + c + suffix}, byDefault});
}

const FieldMap& generalSettingsMap() {
    static const FieldMap map = [] {
        FieldMap m;
        m.push_back(
            {"RecorderPath", {"DigitalRoamlinePath", "RecorderPath"}, std::nullopt, Conversion::FirstCharacter});
        addSeries(m, "OptImportPath", "ABCDE", "", std::string());
        m.push_back(same("BackupPath"));
        m.push_back(same("DeleteDays"));
        m.push_back({"RecorderClearDelay", {"RoamlineClearDelay", "RecorderClearDelay"}, std::nullopt});
        m.push_back(same("FaciaImages"));
        m.push_back({"OEMLogo", {"OEMLogo"}, std::nullopt, Conversion::OemLogo});
        m.push_back(withDefault("WordProcessorPath", std::string("Write.exe")));
        m.push_back(withDefault("TitleBarWidth", "1041" + std::string(26, ' ') + "Norvane"));
        m.push_back(withDefault("PlaySnipetDuration", std::string("3")));
        m.push_back(withDefault("OptMemCloneOlympusToo", true));
        m.push_back(same("GroupAsImage"));
        for (const char* series : {"EmbeddedWorktype", "EmbeddedPath", "ConversionStatusPath", "WavConvModePath"})
            addSeries(m, series, "1234", "");
        m.push_back(withDefault("CustomDisplay", std::string("Voxbridge ...the professional choice!")));
        m.push_back(withDefault("ShowCustomDisplay", std::string("Y")));
        m.push_back(same("FtpServerSelection"));
        m.push_back(same("AutoFtpUpload"));
        m.push_back(withDefault("ProcessAsap", true));
        return m;
    }();
    return map;
}

const FieldMap& authorsMap() {
    static const FieldMap map = [] {
        FieldMap m;
        m.push_back({"RecorderID", {"RoamlineID", "RecorderID"}, std::nullopt});
        for (const char* name : {"SystemID", "AuthorID", "AuthorLastName", "Department", "Worktype", "Secretary",
                                 "Priority", "QueryStatus", "DefaultExportPath", "DefaultExportPathName",
                                 "DefaultConversionStatus", "DefaultWavConvMode"})
            m.push_back(same(name));
        for (char n : std::string_view("123"))
            for (const char* name :
                 {"OptionalExportPath", "OptionalExportPathName", "OptionalConversionStatus", "OptionalWavConvMode"})
                m.push_back(same(name + std::string(1, n)));
        m.push_back(withDefault("GrundigData", std::string("N")));
        m.push_back(withDefault("DataDrivenPaths", std::string("N")));
        addSeries(m, "Path", "ABCDE", "Worktype", std::string());
        addSeries(m, "Path", "ABCDE", "Priority", false);
        addSeries(m, "Path", "ABCDE", "ExcAsg", std::string());
        return m;
    }();
    return map;
}

const FieldMap& ftpSettingsMap() {
    static const FieldMap map = [] {
        FieldMap m;
        for (const char* name : {"FtpServerName", "FtpServerID", "FtpServerUserID"}) m.push_back(same(name));
        m.push_back({"FtpServerPassword", {"FtpServerPassword"}, std::nullopt, Conversion::Secret});
        for (const char* name :
             {"FtpServerDir", "FtpAutoUploadUponConnect", "FtpPassiveModeCheck", "FtpSendPathExtension"})
            m.push_back(same(name));
        return m;
    }();
    return map;
}

// A step that may fail and is passed over; true when it went through.
bool passOver(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

db::Value converted(const FieldCopy& f, const db::Value& old, const sys::SecretBox* secrets) {
    if (db::isNull(old)) return old;
    switch (f.conversion) {
        case Conversion::None: return old;
        case Conversion::FirstCharacter: return text::Left(db::asText(old), 1);
        case Conversion::OemLogo: return db::asText(old) == "QM7315" ? db::Value(std::string("RLK")) : old;
        case Conversion::Secret: {
            // Older files hold the password clear; a file of this program holds it protected with
            // this user's key, and the current file protects it again when it is written.
            const std::string stored = db::asText(old);
            if (!sys::SecretBox::isProtected(stored)) return stored;
            std::optional<std::string> clear = secrets ? secrets->unprotect(stored) : std::nullopt;
            if (!clear) throw db::Error("The older FtpServerPassword cannot be unprotected.");
            return *clear;
        }
    }
    return old;
}

// A field the older file lacks leaves the default just written, or the current value.
void copyFields(ui::Data& to, ui::Data& from, const FieldMap& map, const sys::SecretBox* secrets) {
    for (const FieldCopy& f : map) {
        if (f.byDefault) passOver([&] { to.setField(f.target, *f.byDefault); });
        for (const std::string& name : f.from)
            passOver([&] { to.setField(f.target, converted(f, from.field(name), secrets)); });
    }
}

// The same, each value written on its own, so that one the current field cannot hold keeps
// only itself out.
void copyFieldsOneByOne(ui::Data& to, ui::Data& from, const FieldMap& map, const sys::SecretBox* secrets) {
    auto write = [&to](const std::string& field, const db::Value& v) {
        passOver([&] {
            to.edit();
            to.setField(field, v);
            to.update();
        });
    };
    for (const FieldCopy& f : map) {
        if (f.byDefault) write(f.target, *f.byDefault);
        for (const std::string& name : f.from) {
            db::Value v;
            if (passOver([&] { v = converted(f, from.field(name), secrets); })) write(f.target, v);
        }
    }
}

// One row; false when the row was refused, which still writes every value that fits.
bool copyRow(ui::Data& to, ui::Data& from, const FieldMap& map, const sys::SecretBox* secrets) {
    if (!passOver([&] { to.edit(); })) return false;
    if (passOver([&] {
            copyFields(to, from, map, secrets);
            to.update();
        }))
        return true;
    copyFieldsOneByOne(to, from, map, secrets);
    return false;
}

// Points both data controls at the table and opens its rows; false when the older table
// cannot be read (the current one must open: it was checked at start-up).
bool openBoth(UpgradeWindow& w, const char* table) {
    if (!passOver([&] {
            w.dataSetupOld.setRecordSource(table);
            w.dataSetupOld.refresh();
            w.dataSetupOld.moveFirst();
        }))
        return false;
    return passOver([&] {
        w.dataSetup.setRecordSource(table);
        w.dataSetup.refresh();
        w.dataSetup.moveFirst();
    });
}

// The first row only; an older table without rows is left alone. False on a real failure.
bool copyFirstRow(UpgradeWindow& w, const char* table, const FieldMap& map, const sys::SecretBox* secrets) {
    if (!openBoth(w, table)) return false;
    if (w.dataSetupOld.eof()) return true;
    return copyRow(w.dataSetup, w.dataSetupOld, map, secrets);
}

// Rows paired by position; older rows beyond the current ones are dropped.
bool copyAuthors(UpgradeWindow& w, const sys::SecretBox* secrets) {
    if (!openBoth(w, "Authors")) return false;
    bool ok = true;
    while (!w.dataSetupOld.eof() && !w.dataSetup.eof()) {
        ok = copyRow(w.dataSetup, w.dataSetupOld, authorsMap(), secrets) && ok;
        if (!passOver([&] {
                w.dataSetupOld.moveNext();
                w.dataSetup.moveNext();
            }))
            return false;
    }
    return ok;
}

// The archive holds the older passwords: only its owner may read it, from its first byte on.
// It holds the whole older database: what a file in write-ahead form keeps in its log too.
bool archiveOldFile(Program& program) {
    fs::CopyOptions options;
    options.replace = true;
    options.ownerOnly = true;
    std::unique_ptr<db::OldFileCopy> whole;
    if (auto host = program.files.hostPath(OldDatabaseFile)) {
        if (!passOver([&] { whole = db::OldFileCopy::ofLoggedFile(*host); })) return false;
    }
    if (whole) return program.files.copyFromHost(whole->path(), OldDatabaseArchive, options);
    return program.files.copyFile(OldDatabaseFile, OldDatabaseArchive, options);
}

// The archived older file goes, and its log and shared memory with it.
void removeOldFile(Program& program) {
    program.files.deleteFile(OldDatabaseFile);
    for (const std::string& suffix : db::oldFileCompanionSuffixes()) {
        const std::string companion = OldDatabaseFile + suffix;
        if (program.files.fileExists(companion)) program.files.deleteFile(companion);
    }
}

std::string markerLine(Program& program) {
    const ui::LocalTime t = program.app.localTime();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return "\"Voxbridge upgrade finished: " + std::string(stamp) + "\"\r\n";
}

bool writeMarker(Program& program) {
    std::string content = program.files.readWholeFile(UpgradeMarker).value_or("");
    return program.files.writeWholeFile(UpgradeMarker, content + markerLine(program));
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// What the import reads of an older table: the fields the map names, each cut one character
// past the current field's width, so that a longer value is still seen as too long, and no
// more rows than the current table pairs them with. The older file may have been made to
// harm; nothing more of it is read.
db::OldTableRead readFor(const char* table, const FieldMap& map, std::size_t rows) {
    // Yes/No and number fields: room for any way an older file spells them.
    constexpr std::size_t otherWidth = 255;
    db::OldTableRead read;
    read.maxRows = rows;
    for (const FieldCopy& f : map) {
        const std::size_t width = db::textWidth(table, f.target).value_or(otherWidth) + 1;
        for (const std::string& name : f.from) read.fields.push_back({name, width});
    }
    return read;
}

std::unique_ptr<ui::OldFileDataSource> openOlder(Program& program, const std::filesystem::path& host) {
    auto older = std::make_unique<ui::OldFileDataSource>(host);
    const db::Database& current = program.database;
    older->readOnly("GeneralSettings", readFor("GeneralSettings", generalSettingsMap(), 1));
    older->readOnly("Authors", readFor("Authors", authorsMap(), current.readRows(*db::findTable("Authors")).size()));
    older->readOnly("FtpSettings", readFor("FtpSettings", ftpSettingsMap(), 1));
    return older;
}

void importInto(Program& program, UpgradeWindow& w) {
    ProgramState& s = program.state;
    const sys::SecretBox* secrets = program.database.secrets();
    std::vector<std::string> failed;

    auto host = program.files.hostPath(OldDatabaseFile);
    const bool opened = host && passOver([&] { w.dataSetupOld.setSource(openOlder(program, *host)); });
    if (!opened) {
        failed = {"GeneralSettings", "Authors", "FtpSettings"};
    } else {
        if (!copyFirstRow(w, "GeneralSettings", generalSettingsMap(), secrets)) failed.push_back("GeneralSettings");
        if (!copyAuthors(w, secrets)) failed.push_back("Authors");
        if (!copyFirstRow(w, "FtpSettings", ftpSettingsMap(), secrets)) failed.push_back("FtpSettings");
        passOver([&] { w.dataSetupOld.close(); });
    }

    passOver([&] {
        w.dataSetup.setRecordSource("GeneralSettings");
        w.dataSetup.refresh();
        s.BackupPath = w.dataSetup.text("BackupPath");
    });
    if (!s.BackupPath.empty()) RenameToCurrentNameForm(program, s.BackupPath);
    s.PendingTransportFolder = folders::PendingTransportFolder;
    RenameToCurrentNameForm(program, s.PendingTransportFolder);

    if (!failed.empty()) {
        // Without the marker the next start asks again.
        s.MsgBoxAnswer = program.app.dialogs().msgBox(UpgradeTablesFailed + joined(failed), ui::Buttons::OK,
                                                      ui::Icon::Exclamation, UpgradeTitle);
        return;
    }
    writeMarker(program);
    s.MsgBoxAnswer =
        program.app.dialogs().msgBox(UpgradeComplete, ui::Buttons::OK, ui::Icon::Information, UpgradeTitle);
}

}  // namespace

void RenameToCurrentNameForm(Program& program, const std::string& folder) {
    auto names = program.files.listFiles(folder, "*.*");
    if (!names) return;
    for (const std::string& name : *names) {
        std::string renamed = name;
        for (char& c : renamed)
            if (c == '-') c = '`';
        if (renamed == name) continue;
        const std::string target = folder + "\\" + renamed;
        if (program.files.exists(target)) continue;
        program.files.renameFile(folder + "\\" + name, target);
    }
}

void ImportOldDatabase(Program& program) {
    fs::FileSystem& files = program.files;
    // A marker: the import was made at an earlier start; the older file goes to the archive.
    if (files.fileLength(UpgradeMarker)) {
        if (!archiveOldFile(program)) return;
        removeOldFile(program);
        files.deleteFile(UpgradeMarker);
        return;
    }
    if (!files.fileLength(OldDatabaseFile)) return;

    ProgramState& s = program.state;
    s.MsgBoxAnswer =
        program.app.dialogs().msgBox(UpgradeQuestion, ui::Buttons::YesNo, ui::Icon::Question, UpgradeTitle);
    if (s.MsgBoxAnswer != ui::Answer::Yes) {
        if (archiveOldFile(program)) removeOldFile(program);
        return;
    }
    importInto(program, program.window<UpgradeWindow>());
}

}  // namespace vb::frame
