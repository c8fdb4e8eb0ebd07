/*
 * Reads, writes and clears a recorder's ID, which is held in the name of a ".usr" file rather than
 * in its contents. Reading and writing share one table of facts per make, and both must pass
 * recorderReady first, because it runs the drive detection whose results in the program state
 * supply the drive letter for the paths. A write puts the new file in place and then removes the
 * others, and a blank ID removes them all. The user learns the outcome from a message, except
 * after a successful read, which just fills the box.
 */
#include "devices/RecorderIdFiles.h"

#include <optional>
#include <string>
#include <vector>

#include "devices/DeviceSetup.h"
#include "platform/text/BasicText.h"
#include "toolbox/FieldRules.h"

namespace vb::devices {

namespace {

// The check made after the brand matches; None accepts the recorder on its brand alone.
enum class PresenceTest { None, DssFolder, AuthorFile };

// The folder begins with the colon, so drive "E" and ":\VoiceRec" join to "E:\VoiceRec". The brand
// must match the detected one exactly, letter case included.
struct MakeFacts {
    const char* brand;           // as the drive scan names it
    const char* withArticle;     // "an RCA", "a Philips"
    const char* capitalArticle;  // "An RCA", "A Philips"
    const char* idFolder;        // after the drive letter
    PresenceTest presence;
    const char* templatePath;
    bool makesFolder;
    bool copiesMarker;
};

// The enumerator's value is the index, so the rows must stay in the order of RecorderMake: RCA is
// 0 and Sanyo is 3. A make added to the enumeration needs its row at the same position.
const MakeFacts& factsOf(RecorderMake make) {
    static const MakeFacts facts[] = {
        {"RCA", "an RCA", "An RCA", ":\\RCAUser", PresenceTest::None, "c:\\Norvane\\Voxbridge\\RCA.txt", true, false},
        {"Olympus", "an Olympus", "An Olympus", ":\\VoiceRec", PresenceTest::DssFolder,
         "c:\\Norvane\\Voxbridge\\Olympus.txt", true, true},
        {"Philips", "a Philips", "A Philips", ":\\PhilipsUser", PresenceTest::None,
         "c:\\Norvane\\Voxbridge\\Philips.txt", true, false},
        {"Sanyo", "a Sanyo", "A Sanyo", ":\\VoiceRec", PresenceTest::AuthorFile, "c:\\Norvane\\Voxbridge\\Sanyo.txt",
         false, false},
    };
    return facts[static_cast<int>(make)];
}

// Sanyo leaves the switch and uses the last return, so a reference comes back on every path.
ui::TextBox& idBox(frame::Program& program, RecorderMake make) {
    auto& w = setupWindow(program);
    switch (make) {
        case RecorderMake::RCA: return *w.recorders.rca.txtRecorderID;
        case RecorderMake::Olympus: return w.olympus.txtOlympusRecorderID;
        case RecorderMake::Philips: return *w.recorders.philips.txtRecorderID;
        case RecorderMake::Sanyo: break;
    }
    return *w.recorders.sanyo.txtRecorderID;
}

// RCA has its own text, which tells the user how to make the recorder recognizable; the other
// makes get one sentence built from the table, such as "Windows does not see a Philips recorder
// connected."
std::string noRecorderText(const MakeFacts& m) {
    if (std::string(m.brand) == "RCA")
        return "The Voxbridge does not see an RCA recorder connected.\n\n\r"
               "An RCA recorder must contain a file named rcaDVM_setup.exe to be recoginized as an RCA recorder.\n\n\r"
               "If it does not contain this file, make a text file called rcaDVM_setup.exe and place it on the "
               "recorder.  Then try again.";
    return std::string("Windows does not see ") + m.withArticle + " recorder connected.";
}

// Serves two cases: a failed presence test, and a write that failed after the recorder had been
// accepted.
void notFound(frame::Program& program, const MakeFacts& m) {
    focusSink(program);
    tell(program, std::string(m.capitalArticle) + " recorder was not found at drive letter '" +
                      driveLetterText(program) + "' or the recorder is not connected.");
}

// Detection, the make check and the make's presence test; false when a message has ended
// the operation.
bool recorderReady(frame::Program& program, const MakeFacts& m) {
    frame::Operations::run(program.ops.DetectRecorderDrive);
    auto& s = program.state;
    // An empty brand means no recorder was detected, and another brand means the wrong one is
    // plugged in. With a Philips connected, the Olympus buttons report "The recorder connected is
    // not an Olympus recorder."
    if (s.RecorderBrand.empty() || s.RecorderBrand != m.brand) {
        tell(program, s.RecorderBrand.empty()
                          ? noRecorderText(m)
                          : std::string("The recorder connected is not ") + m.withArticle + " recorder.");
        focusSink(program);
        return false;
    }
    bool present = true;
    if (m.presence == PresenceTest::DssFolder) {
        // The result is also kept in the program state, unlike that of the author file test below.
        s.FolderFound = program.files.folderExists(s.RecorderDrive + ":\\DSS_FLDA");
        present = s.FolderFound;
    } else if (m.presence == PresenceTest::AuthorFile) {
        // Having a length is what counts, so an empty file also passes.
        present = program.files.fileLength(s.RecorderDrive + ":\\VoiceRec\\AUTHOR.ST1").has_value();
    }
    if (!present) notFound(program, m);
    return present;
}

// The ID files of the folder; a folder that cannot be listed holds none.
std::vector<std::string> idFiles(frame::Program& program, const std::string& folder) {
    return program.files.listFiles(folder, "*.usr").value_or(std::vector<std::string>{});
}

// A copy over a file whose name differs only in case keeps the old spelling on a FAT drive;
// the new ID is spelt as written, through a rename by way of a temporary name.
bool spellAsWritten(frame::Program& program, const std::string& folder, const std::string& name) {
    for (const std::string& existing : idFiles(program, folder)) {
        // An exact match needs no rename, and a name that differs in more than case belongs to
        // another ID.
        if (existing == name || !text::IEquals(existing, name)) continue;
        // With ab12.usr on the drive and AB12 wanted, the file goes through .AB12.usr.vbcase to
        // AB12.usr. The temporary name does not end in ".usr", so it does not look like an ID
        // file.
        const std::string temp = folder + "\\." + name + ".vbcase";
        return program.files.renameFile(folder + "\\" + existing, temp) &&
               program.files.renameFile(temp, folder + "\\" + name);
    }
    return true;
}

// The new ID file is in place before any old one goes, so a failed write never leaves the
// recorder without an ID.
bool writeIdFile(frame::Program& program, const MakeFacts& m, const std::string& id) {
    auto& files = program.files;
    const std::string folder = program.state.RecorderDrive + m.idFolder;
    const std::string name = id + ".usr";
    // Reading the template first makes a missing one fail before anything on the recorder is
    // changed.
    if (!files.readWholeFile(m.templatePath)) return false;
    // The result is not checked here; if there is no usable folder, the copy that follows fails
    // and reports it.
    if (m.makesFolder) files.createFolder(folder);
    if (!files.copyFile(m.templatePath, folder + "\\" + name, true)) return false;
    // Must come before the deletions. They compare names exactly, so a new ID still listed under
    // its old spelling would be removed as if it were a previous one.
    spellAsWritten(program, folder, name);
    for (const std::string& old : idFiles(program, folder))
        if (old != name) files.deleteFile(folder + "\\" + old);
    // Only Olympus has this second copy, and it is made once the ID file is in place.
    if (m.copiesMarker &&
        !files.copyFile(m.templatePath, program.state.RecorderDrive + ":\\VoiceRec\\Olympus.txt", true))
        return false;
    return true;
}

}  // namespace

void ReadRecorderId(frame::Program& program, RecorderMake make) {
    const MakeFacts& m = factsOf(make);
    if (!recorderReady(program, m)) return;
    auto& s = program.state;
    // Cleared first so that a folder without ID files does not leave the name from an earlier read
    // in the state.
    s.CurrentFileName.clear();
    const auto names = idFiles(program, s.RecorderDrive + m.idFolder);
    // Should the folder hold several ID files, the first one listed is taken.
    if (!names.empty()) s.CurrentFileName = names.front();
    ui::TextBox& box = idBox(program, make);
    if (!s.CurrentFileName.empty()) {
        // The ID is the first four characters of the file name: "AB12.usr" shows as "AB12".
        box.setText(text::Left(s.CurrentFileName, 4));
        focusSink(program);
        return;
    }
    box.setText("");
    tell(program, std::string("Recorder ID has not been set on this ") + m.brand + " recorder.");
    focusSink(program);
}

void WriteRecorderId(frame::Program& program, RecorderMake make) {
    const MakeFacts& m = factsOf(make);
    if (!recorderReady(program, m)) return;
    ui::TextBox& box = idBox(program, make);
    // The upper-case text goes into the box and is read back from it, so the user sees the same ID
    // that is used for the file name.
    box.setText(text::UCase(box.text()));
    const std::string id = box.text();
    // An empty box passes this check because it is the request to clear the ID.
    if (!id.empty() && text::Len(id) < 4) {
        tell(program, "Recorder ID must be four characters in length or blank.", ui::Icon::Exclamation);
        focusSink(program);
        return;
    }
    if (id.empty()) {
        const std::string folder = program.state.RecorderDrive + m.idFolder;
        for (const std::string& old : idFiles(program, folder)) program.files.deleteFile(folder + "\\" + old);
        // The folder is listed again, and what is still there decides the message, not the results
        // of the single deletions.
        if (idFiles(program, folder).empty()) tell(program, "Recorder ID cleared.");
        else tell(program, "The Recorder ID could not be cleared.", ui::Icon::Exclamation);
        focusSink(program);
        return;
    }
    if (!writeIdFile(program, m, id)) {
        notFound(program, m);
        return;
    }
    tell(program, "Recorder ID '" + id + "' successfully written to the " + m.brand + " recorder.");
    focusSink(program);
}

void WireRecorderIdTabs(frame::Program& program) {
    auto& w = setupWindow(program);
    struct Wiring {
        RecorderMake make;
        ui::TextBox* box;
        ui::CommandButton* read;
        ui::CommandButton* write;
    };
    // Four makes keep their controls in differently built tabs; the table brings them to one
    // shape, so the loop below can treat them alike.
    const Wiring wirings[] = {
        {RecorderMake::RCA, w.recorders.rca.txtRecorderID, w.recorders.rca.cmdRead, w.recorders.rca.cmdWrite},
        {RecorderMake::Olympus, &w.olympus.txtOlympusRecorderID, &w.olympus.cmdReadFromOlympus,
         &w.olympus.cmdWriteToOlympus},
        {RecorderMake::Philips, w.recorders.philips.txtRecorderID, w.recorders.philips.cmdRead,
         w.recorders.philips.cmdWrite},
        {RecorderMake::Sanyo, w.recorders.sanyo.txtRecorderID, w.recorders.sanyo.cmdRead, w.recorders.sanyo.cmdWrite},
    };
    for (const Wiring& x : wirings) {
        // The handlers outlive this function and its table, so they capture a copy of the box
        // pointer and of the make, never a reference to the row.
        ui::TextBox* box = x.box;
        box->onChange = [box] { toolbox::TruncateAtDisallowedCharacter(*box, toolbox::IdCharacters, false); };
        x.read->onClick = [&program, make = x.make] { ReadRecorderId(program, make); };
        x.write->onClick = [&program, make = x.make] { WriteRecorderId(program, make); };
    }
}

}  // namespace vb::devices
