#include "import/DriveScan.h"

#include <array>
#include <exception>
#include <stdexcept>

#include "frame/CrossWindowControls.h"
#include "frame/MainWindow.h"
#include "platform/text/BasicText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"

namespace vb::import {

namespace {

constexpr const char* ImportFolderLetters = "ABCDE";

const RecorderMarker* probeLetter(fs::FileSystem& files, char letter) {
    for (const RecorderMarker& marker : RecorderMarkers) {
        const std::string path = std::string(1, letter) + marker.path;
        if (marker.folder ? files.folderExists(path) : files.fileExists(path)) return &marker;
    }
    return nullptr;
}

// "c:\Import" on a recorder at f becomes "f:\Import"; anything but a drive path stays.
bool isDrivePath(const std::string& folder) { return text::Mid(folder, 2, 2) == ":\\"; }

// The settings row is the current row of the main window's data control. A control that has
// never been opened is opened here, as a data control with its table set at design time
// would be when its window loads.
ui::Data& settingsRow(frame::Program& program) {
    auto& data = frame::mainWindow(program).dataSettings;
    if (data.recordSource().empty()) {
        data.setRecordSource("GeneralSettings");
        data.refresh();
    }
    return data;
}

// The letter and the moved import folders, in one transaction; false (and the row as it was)
// on any failure.
bool storeRecorderLetter(frame::Program& program, const std::string& letter) {
    try {
        // The Toolbox boxes as they stand, read first: reaching them may load the Toolbox,
        // whose load must not run inside the transaction.
        // Without the Toolbox there are no boxes to read, and the letter stays unstored.
        std::array<std::string, 5> boxes;
        for (int i = 0; i < 5; ++i) {
            ui::TextBox* box = frame::fromToolbox::txtImportPath(program, ImportFolderLetters[i]);
            if (!box) return false;
            boxes[i] = box->text();
        }
        ui::Data& row = settingsRow(program);
        db::Transaction transaction(program.database);
        row.edit();
        row.setField("RecorderPath", letter);
        for (int i = 0; i < 5; ++i)
            if (isDrivePath(boxes[i]))
                row.setField(std::string("OptImportPath") + ImportFolderLetters[i], letter + text::Mid(boxes[i], 2));
        row.update();
        transaction.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void writeLetterBox(frame::Program& program, const std::string& letter) {
    try {
        ui::TextBox* box = frame::fromToolbox::txtDigitalRoamlinePath(program);
        if (!box) return;
        // The box's change handler re-letters the import folders; it runs only when the text
        // changes, so an unchanged letter runs the rule directly.
        if (box->text() == letter) frame::Operations::run(program.ops.ApplyRecorderDriveLetter);
        else box->setText(letter);
    } catch (const std::exception&) {
        // The letter is stored already: a box that cannot show it (no Toolbox in this program)
        // or a rule that fails leaves the next settings load to bring it in.
    }
}

}  // namespace

void DetectRecorderDrive(frame::Program& program) {
    frame::ProgramState& s = program.state;
    fs::FileSystem& files = program.files;
    files.drives().refresh();

    const RecorderMarker* found = nullptr;
    for (char letter = 'd'; letter <= 'z' && !found; ++letter) {
        s.RecorderDrive = std::string(1, letter);
        s.RecorderBrand.clear();
        // A letter with no drive behind it holds no recorder: its marker files are not asked for.
        found = files.drives().presentRoot(letter) ? probeLetter(files, letter) : nullptr;
        s.FolderFound = found != nullptr;
    }
    if (!found) return;

    s.RecorderBrand = found->brand;
    if (!storeRecorderLetter(program, s.RecorderDrive)) return;
    writeLetterBox(program, s.RecorderDrive);
}

bool IsFileBusy(frame::Program& program, const std::string& path) {
    fs::FileSystem& files = program.files;
    if (!files.fileExists(path) || files.isFileBusy(path)) return true;
    files.setAttributes(path, fs::Attr::Normal);
    return false;
}

}  // namespace vb::import
