/*
 * Copies two firmware files from the installation to the recorder once the user has agreed.
 * PlaceFirmwareUpgrade checks the recorder and the source files, asks with the version from
 * offeredVersion, checks the recorder again and lets placeFiles do the copying behind the wait
 * notice. Each way out after a failed check or copy shows a box; an answer other than Yes ends
 * silently.
 */
#include "devices/FirmwareUpgrade.h"

#include "devices/DeviceSetup.h"
#include "platform/text/BasicText.h"

namespace vb::devices {

namespace {

constexpr const char* FirmwareFiles[] = {"updatelo.hex", "gh4010.hex"};

std::string upgradeFile(const char* name) { return std::string(frame::folders::FirmwareUpgradeFolder) + "\\" + name; }

std::string offeredVersion(frame::Program& program) {
    auto bytes = program.files.readWholeFile(upgradeFile("FirmwareUpgradeRevision.txt"));
    // A missing revision file or an empty first field does not stop the upgrade; the question then
    // names the version as "(unknown)".
    if (!bytes) return "(unknown)";
    std::string field = FirstField(text::Cp1252ToUtf8(*bytes));
    return field.empty() ? "(unknown)" : field;
}

// Both files go to temporary names in the System folder and take their own names only when
// both are complete, so the recorder never holds half an upgrade.
bool placeFiles(frame::Program& program, const std::string& systemFolder) {
    auto& files = program.files;
    std::string temps[2], targets[2];
    auto removeTemps = [&] {
        // Names not yet filled in are empty and are skipped, as is a file already renamed, so this
        // can run after a failure at any step below.
        for (const std::string& t : temps)
            if (!t.empty() && files.fileExists(t)) files.deleteFile(t);
    };
    for (int i = 0; i < 2; ++i) {
        targets[i] = systemFolder + "\\" + FirmwareFiles[i];
        // For gh4010.hex on drive E this is E:\System\.gh4010.hex.part, in the same folder as the
        // target, so taking the final name is a rename and not a second copy.
        temps[i] = systemFolder + "\\." + FirmwareFiles[i] + ".part";
        if (!files.copyFile(upgradeFile(FirmwareFiles[i]), temps[i], true)) {
            temps[i].clear();  // a failed copy leaves nothing under its name
            removeTemps();
            return false;
        }
    }
    // The recorder's earlier files are deleted only now, when both new ones lie complete beside
    // them.
    for (const std::string& target : targets)
        if (files.fileExists(target) && !files.deleteFile(target)) {
            removeTemps();
            return false;
        }
    if (!files.renameFile(temps[0], targets[0])) {
        removeTemps();
        return false;
    }
    if (!files.renameFile(temps[1], targets[1])) {
        // The first file already has its final name, so it is taken away again rather than left
        // without its partner.
        files.deleteFile(targets[0]);
        removeTemps();
        return false;
    }
    return true;
}

}  // namespace

std::string FirstField(std::string_view text) {
    // With no line end in the text, find_first_of gives npos and substr takes it whole. The line "
    // 1.2 , beta" gives "1.2", while "\"1,2\",beta" gives "1,2"; a quote that is never closed
    // takes the rest of the line.
    std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    line.remove_prefix(start);
    if (line.front() == '"') {
        line.remove_prefix(1);
        return std::string(line.substr(0, line.find('"')));
    }
    return text::RTrim(line.substr(0, line.find(',')));
}

void PlaceFirmwareUpgrade(frame::Program& program) {
    focusSink(program);
    if (!grundigPresent(program)) {
        noGrundig(program);
        return;
    }
    for (const char* name : FirmwareFiles)
        if (!program.files.fileLength(upgradeFile(name))) {
            tell(program, "The upgrade folder or one or more of the upgrade files could not be found",
                 ui::Icon::Exclamation);
            return;
        }
    const std::string version = offeredVersion(program);
    program.state.MsgBoxAnswer =
        program.app.dialogs().msgBox("Do you want to upgrade the firmware in your Grundig to version " + version,
                                     ui::Buttons::YesNoCancel, ui::Icon::Question, ConfigurationTitle);
    if (program.state.MsgBoxAnswer != ui::Answer::Yes) return;
    // The recorder may have been unplugged while the question stood open, so it is looked for
    // again.
    if (!grundigPresent(program)) {
        noGrundig(program);
        return;
    }

    // Kept outside the block so that the busy display has ended, and the window is usable, before
    // a result box opens.
    bool placed = false;
    {
        GrundigBusyDisplay busy(program, "Writing to recorder, please wait...");
        program.state.WaitStart = static_cast<double>(program.app.now());
        program.app.pause(1000);
        placed = placeFiles(program, driveLetterText(program) + ":\\System");
        if (!placed) focusSink(program);
    }
    if (!placed) {
        tell(program, "The upgrade files could not be written to the Grundig recorder", ui::Icon::Exclamation);
        return;
    }
    tell(program,
         "The upgrade files have been copied to the Grundig recorder\n\n\rBefore writing a new configuration to the "
         "recorder, proceed to upgrade it by disconnecting it and cycling it's power off then on");
}

}  // namespace vb::devices
