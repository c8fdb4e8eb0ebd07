/*
 * Turns the name of a pending dictation into the demographic set that decides its output. The load
 * reads the author row and the folder overrides first, then takes the folder suffix off the file,
 * and only then writes the set, so an early exit leaves the earlier set in place. Later steps
 * write over fields of that one shared set, so the order of the calls decides which source wins.
 * The author control is shared too: the load moves it to the matching row, and the routing reads
 * whatever row is current by then.
 */
#include "processing/Demographics.h"

#include <optional>
#include <variant>

#include "frame/CrossWindowControls.h"
#include "frame/MainWindow.h"
#include "import/RcaNote.h"
#include "platform/audio/DssHeader.h"
#include "platform/db/Criteria.h"
#include "platform/db/Error.h"
#include "platform/text/BasicText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "processing/HeaderDemographics.h"
#include "processing/QueryPanelControls.h"

namespace vb::processing {

using namespace vb::text;

namespace {

// Indexed by folderIndex, so a name ending "_3.dss" gives index 2, letter "C" and fields such as
// "PathCWorktype". The five letters must stay in step with the digits "1" to "5" accepted there.
constexpr const char* kFolderLetters = "ABCDE";

ui::Data& authors(frame::Program& program) { return frame::mainWindow(program).dataAuthors; }

std::string pendingPath(const std::string& name) {
    return std::string(frame::folders::PendingProcessingFolder) + "\\" + name;
}

// The defaults are the values applyRow tests for "no override", so a dictation without a known
// folder takes everything from the author row.
struct FolderOverrides {
    std::string letter;          // empty: the dictation came from no import folder
    std::string worktype;        // empty: none
    std::string priority = "0";  // "P", or "0": none
    std::string excAsg;          // empty: none
};

// The fields of the author row the set is filled from, read before anything is renamed.
struct AuthorRow {
    std::string AuthorID, AuthorLastName, Department, Worktype, Priority, Secretary, SystemID;
    std::string DefaultExportPath, DefaultExportPathName, DefaultConversionStatus, QueryStatus;
    std::string DefaultWavConvMode, GrundigData;
};

// No field is guarded on its own here: a db::Error reaches LoadDemographicSet and the file waits,
// so the set is never filled from half a row.
AuthorRow readAuthorRow(ui::Data& row) {
    AuthorRow r;
    r.AuthorID = row.text("AuthorID");
    r.AuthorLastName = row.text("AuthorLastName");
    r.Department = row.text("Department");
    r.Worktype = row.text("Worktype");
    r.Priority = row.text("Priority");
    r.Secretary = row.text("Secretary");
    r.SystemID = row.text("SystemID");
    r.DefaultExportPath = row.text("DefaultExportPath");
    r.DefaultExportPathName = row.text("DefaultExportPathName");
    r.DefaultConversionStatus = row.text("DefaultConversionStatus");
    r.QueryStatus = row.text("QueryStatus");
    r.DefaultWavConvMode = row.text("DefaultWavConvMode");
    r.GrundigData = row.text("GrundigData");
    return r;
}

// A folder field that cannot be read counts as no override; the step goes on.
template <class Read>
std::string fieldOrNone(Read read, const char* none) {
    try {
        return read();
    } catch (const db::Error&) {
        return none;
    }
}

// Index 0 to 4 for the suffix digits "1" to "5"; -1 for any other character.
int folderIndex(const std::string& digit) {
    if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '5') return digit[0] - '1';
    return -1;
}

// An index of -1 returns the defaults before the letter table is touched.
FolderOverrides readFolderOverrides(ui::Data& row, int index) {
    FolderOverrides o;
    if (index < 0) return o;
    const std::string folder(1, kFolderLetters[index]);
    o.letter = folder;
    o.worktype = fieldOrNone([&] { return row.text("Path" + folder + "Worktype"); }, "");
    o.priority = fieldOrNone(
        [&] {
            const db::Value v = row.field("Path" + folder + "Priority");
            // A field that holds no boolean, such as a null, counts as "0", the same as an
            // unticked one.
            const bool* on = std::get_if<bool>(&v);
            return std::string(on && *on ? "P" : "0");
        },
        "0");
    o.excAsg = fieldOrNone([&] { return row.text("Path" + folder + "ExcAsg"); }, "");
    return o;
}

// Something must remain of the name before the "_": a bare "_2.dss" is not renamed to ".dss".
bool hasFolderSuffix(const std::string& name) { return Len(name) > 6 && Mid(name, Len(name) - 5, 1) == "_"; }

void applyRow(DemographicSet& set, const AuthorRow& row) {
    set.AuthorID = row.AuthorID;
    set.AuthorLastName = row.AuthorLastName;
    set.Department = row.Department;
    set.Worktype = set.PathWorktype.empty() ? row.Worktype : set.PathWorktype;
    // "0" means that the folder has no say, not that it lowers the priority: with "0" the row's
    // own value stands, with "P" the folder wins.
    set.Priority = set.PathPriority != "0" ? set.PathPriority : row.Priority;
    set.Secretary = set.PathExcAsg.empty() ? row.Secretary : set.PathExcAsg;
    set.SystemID = row.SystemID;
    set.ExportPath = row.DefaultExportPath;
    set.DefaultExportPathName = row.DefaultExportPathName;
    set.QueryStatus = row.QueryStatus;
    set.WavConvMode = row.DefaultWavConvMode;

    const AuthorFormat format = AuthorExportFormat(row.DefaultConversionStatus);
    set.ConversionStatus = format.conversionStatus;
    set.PlainNameFlag = format.plainNameFlag;
}

// A header that cannot be opened or read counts as none.
void applyDssHeader(frame::Program& program, DemographicSet& set) {
    const auto host = program.files.hostPath(pendingPath(set.CurrentPendingFile));
    if (!host) return;
    const std::optional<audio::DssHeader> header = audio::readDssHeader(*host);
    if (!header) return;
    // Runs after applyRow, so a usable header value beats both the folder override and the author
    // row. A header "0" is a value too and replaces a "P" from the folder, while an empty result
    // leaves the field alone.
    if (std::string p = HeaderPriority(header->priority); !p.empty()) set.Priority = p;
    if (std::string w = HeaderCode(header->worktype); !w.empty()) set.Worktype = w;
    if (std::string s = HeaderCode(header->excAsg); !s.empty()) set.Secretary = s;
}

void applyStamp(frame::Program& program, DemographicSet& set) {
    // The stamp is the local time of this load, not the time of the recording.
    const ProcessingStampText stamp = ProcessingStamp(import::ToLocalTime(program.app.localTime()));
    set.StampDate = stamp.StampDate;
    set.StampTime = stamp.StampTime;
}

void applySubject(frame::Program& program, DemographicSet& set) {
    // The format decides, not the file's extension, so applyRow must have run. Under "wma" the
    // name "AB120045.wma" gives "0045" as the subject and also replaces the row's SystemID; under
    // another format "AB12004.dss" gives "004" and SystemID stays.
    if (set.ConversionStatus == "wma") {
        set.SystemID = Mid(set.CurrentPendingFile, 5, 4);
        set.Subject = set.SystemID;
    } else {
        set.Subject = Mid(set.CurrentPendingFile, 5, 3);
    }
    // The panel's subject box shows it whether or not the panel comes up.
    if (QueryPanelControls* panel = findQueryPanel(program)) panel->txtSubject.setText(set.Subject);
}

}  // namespace

// All exits before the set is written return NoAuthor or NotNow with the file under its old name.
// The shared author control may have moved even then.
SetLoad LoadDemographicSet(frame::Program& program, const std::string& pendingName) {
    DemographicSet& set = program.state.Demographic;
    frame::ProgramState& state = program.state;
    ui::Data& row = authors(program);

    const std::string recorderId = Left(pendingName, 4);
    AuthorRow author;
    FolderOverrides overrides;
    const bool suffixed = hasFolderSuffix(pendingName);
    // A dictation imported with an RCA recorder in tells its folder by the name it was imported
    // under, even once a pass interrupted after taking the suffix off has left it without.
    const std::optional<std::string> rcaImported = import::RcaImportedName(program, pendingName);
    const std::string& imported = rcaImported ? *rcaImported : pendingName;
    // In "AB12_2.dss", 10 characters long, the "_" is at position 5 and the digit at 6, which
    // gives index 1, folder B. A suffix with another character, such as "_9", gives -1: no
    // overrides, though the file still loses the suffix.
    const int folder = hasFolderSuffix(imported) ? folderIndex(Mid(imported, Len(imported) - 4, 1)) : -1;
    // An unknown ID would otherwise take whichever profile the control stands on.
    if (recorderId.empty()) return SetLoad::NoAuthor;
    try {
        row.refresh();
        row.findFirst("RecorderID =  '" + db::quoteCriteriaValue(recorderId) + "'");
        if (row.noMatch()) return SetLoad::NoAuthor;
        // Both reads come before the rename, so a database error cannot leave a file that has lost
        // its suffix without its overrides having been read.
        author = readAuthorRow(row);
        overrides = readFolderOverrides(row, folder);
    } catch (const db::Error&) {
        return SetLoad::NotNow;
    }

    std::string currentName = pendingName;
    if (suffixed) {
        // Drops the "_", the digit and the four-character extension, then puts the extension back:
        // "AB12_2.dss" becomes "AB12" plus ".dss".
        currentName = Left(pendingName, Len(pendingName) - 6) + Right(pendingName, 4);
        // Never over another waiting dictation.
        if (!program.files.renameFile(pendingPath(pendingName), pendingPath(currentName))) return SetLoad::NotNow;
    }

    // The set takes the new name, because the header read below opens the file by it. The same
    // recorder ID and overrides are mirrored in the program state.
    set.CurrentPendingFile = currentName;
    set.CurrentRecorderID = recorderId;
    set.PathLetter = overrides.letter;
    set.RcaRecording = rcaImported.has_value();
    set.PathWorktype = overrides.worktype;
    set.PathPriority = overrides.priority;
    set.PathExcAsg = overrides.excAsg;
    state.CurrentRecorderID = recorderId;
    state.PathWorktype = overrides.worktype;
    state.PathPriority = overrides.priority;
    state.PathExcAsg = overrides.excAsg;
    // Each folder keeps the overrides last read for it. The check also keeps -1 from being used as
    // an index.
    if (folder >= 0) {
        state.PathWorktypeCopy[folder] = overrides.worktype;
        state.PathPriorityCopy[folder] = overrides.priority;
        state.PathExcAsgCopy[folder] = overrides.excAsg;
    }

    applyRow(set, author);
    // Only authors marked "Y" have their headers read, and the extension must be exactly ".dss" in
    // lower case.
    if (author.GrundigData == "Y" && Right(currentName, 4) == ".dss") applyDssHeader(program, set);
    applyStamp(program, set);
    applySubject(program, set);
    return SetLoad::Loaded;
}

// Reads the set, so it means something only after a successful load; SuppressQuery overrides an
// author's "Y".
bool DemographicsQueryWanted(const frame::Program& program) {
    return program.state.Demographic.QueryStatus == "Y" && !program.state.SuppressQuery;
}

// Must follow the load and the panel, since the key is the worktype or secretary they settled on.
// A database error leaves the author's own export settings in force.
void ApplyDataDrivenRouting(frame::Program& program) {
    DemographicSet& set = program.state.Demographic;
    std::string dataDriven;
    try {
        dataDriven = authors(program).text("DataDrivenPaths");
    } catch (const db::Error&) {
        return;
    }
    if (dataDriven != "Y") return;

    const std::string key =
        frame::fromToolbox::txtDataPathsWorktypeOrSecretary(program).text() == "W" ? set.Worktype : set.Secretary;
    // The first matching row wins, so the order of the four rows matters when two hold the same
    // number. Without a match the set keeps what it had.
    for (int n = 1; n <= 4; ++n) {
                if (frame::fromToolbox::txtDataType(program, n).text() != key) continue;
        set.ExportPath = frame::fromToolbox::txtDataPath(program, n).text();
        set.ConversionStatus = frame::fromToolbox::txtDataPathConversionStatus(program, n).text();
        set.WavConvMode = frame::fromToolbox::txtDataPathWavConvMode(program, n).text();
        return;
    }
}

// A false result covers both NoAuthor and NotNow; a caller that must tell them apart has to call
// LoadDemographicSet itself.
bool ResolveDemographicSet(frame::Program& program, const std::string& pendingName,
                           const std::function<void()>& queryDemographics) {
    if (LoadDemographicSet(program, pendingName) != SetLoad::Loaded) return false;
    // Comes before the routing, so that a worktype or author changed in the panel is the one
    // routed.
    if (DemographicsQueryWanted(program) && queryDemographics) queryDemographics();
    ApplyDataDrivenRouting(program);
    return true;
}

}  // namespace vb::processing
