/*
 * Checks the recorder's drive letter: which letters are accepted, and what a new one does to the
 * import folders and the shared program state. An accepted letter replaces the drive in the import
 * boxes and rebuilds the recorder folders held in h.state(). A refused one brings up a message and
 * leaves those folders alone. The import boxes and the recorder brand must be set before the
 * letter, because the rule works on what they hold when it runs.
 */
#include <gtest/gtest.h>

#include "ToolboxFixture.h"
#include "toolbox/RecorderDriveLetter.h"

namespace vb::test {
namespace {

class DriveLetter : public ToolboxTest {
protected:
    ui::TextBox& letter() { return b().settings.txtDigitalRoamlinePath; }
    ui::TextBox& importPath(int i) { return *a().olympus.txtImportPath[static_cast<std::size_t>(i)]; }
    // Fills the boxes from the first one on. A shorter list leaves the remaining boxes as they
    // were, and a list longer than the array would index past its end.
    void setImportPaths(std::initializer_list<const char*> paths) {
        int i = 0;
        for (const char* p : paths) importPath(i++).setText(p);
    }
};

// Exactly one letter is required, so "ef" fails although both of its letters are allowed.
TEST_F(DriveLetter, OnlyBOrDToZIsTaken) {
    for (const char* t : {"b", "B", "d", "D", "z", "Z", "f"}) EXPECT_TRUE(toolbox::IsRecorderDriveLetter(t)) << t;
    for (const char* t : {"a", "A", "c", "C", "1", "%", ":", "", "ef"})
        EXPECT_FALSE(toolbox::IsRecorderDriveLetter(t)) << t;
}

TEST_F(DriveLetter, ATypedLetterReLettersDriveFoldersOnly) {
    // Only the first and last entries begin with a drive letter. The share, the empty text and the
    // relative path must come through unchanged.
    setImportPaths({"e:\\DSS_FLDA", "\\\\server\\share", "", "Relative\\Path", "e:\\DSS_FLDE"});
    letter().setText("e");
    letter().setText("");  // deleting the letter changes nothing
    EXPECT_EQ(importPath(0).text(), "e:\\DSS_FLDA");
    EXPECT_EQ(h.state().RecorderPath, "e");

    // The letter is taken in the case it was typed, so "e:\\DSS_FLDA" becomes "F:\\DSS_FLDA".
    letter().setText("F");
    EXPECT_EQ(importPath(0).text(), "F:\\DSS_FLDA");
    EXPECT_EQ(importPath(1).text(), "\\\\server\\share");
    EXPECT_EQ(importPath(2).text(), "");
    EXPECT_EQ(importPath(3).text(), "Relative\\Path");
    EXPECT_EQ(importPath(4).text(), "F:\\DSS_FLDE");
    const auto& s = h.state();
    EXPECT_EQ(s.RecorderPath, "F");
    EXPECT_EQ(s.SanyoAlarmFolder, "F:\\VoiceRec\\Alarm");
    EXPECT_EQ(s.SanyoBusinessFolder, "F:\\VoiceRec\\Author01\\Business");
    EXPECT_EQ(s.SanyoLectureFolder, "F:\\VoiceRec\\Author01\\Lecture");
    EXPECT_EQ(s.SanyoOthersFolder, "F:\\VoiceRec\\Author01\\Others");
    // The state's import paths follow the boxes, including the share that was not re-lettered.
    EXPECT_EQ(s.ImportPathA, "F:\\DSS_FLDA");
    EXPECT_EQ(s.ImportPathB, "\\\\server\\share");
    EXPECT_EQ(s.ImportPathE, "F:\\DSS_FLDE");
}

TEST_F(DriveLetter, AnythingElseIsWarnedAboutAndEmptied) {
    setImportPaths({"e:\\DSS_FLDA"});
    // Builds the "e:" folders in the state first, so there is something a refused letter could
    // wrongly overwrite.
    letter().setText("e");
    h.answer("Voxbridge - Configuration", "OK");
    for (const char* t : {"c", "A", "1", "%"}) {
        const auto before = mark();
        letter().setText(t);
        EXPECT_EQ(boxesSince(before), std::vector<std::string>{"The selected path is not a valid Recorder path"}) << t;
        EXPECT_EQ(letter().text(), "") << t;
        EXPECT_EQ(importPath(0).text(), "e:\\DSS_FLDA") << t;
        EXPECT_EQ(h.state().SanyoAlarmFolder, "e:\\VoiceRec\\Alarm") << t;
        // Puts a valid letter back, since the refusal emptied the box and each round must start
        // from the same state.
        letter().setText("e");
    }
}

// For this brand the state gets "g:\\A" to "g:\\D" while the import box is merely re-lettered, so
// the two differ on purpose. ImportPathE lies outside the four folders and keeps its value.
TEST_F(DriveLetter, AScannedRcaRecorderTakesTheFoldersAToDAtTheRoot) {
    setImportPaths({"e:\\DSS_FLDA"});
    h.state().ImportPathE = "kept";
    h.state().RecorderBrand = "RCA";
    letter().setText("g");  // as the drive scan writes it
    EXPECT_EQ(h.state().ImportPathA, "g:\\A");
    EXPECT_EQ(h.state().ImportPathB, "g:\\B");
    EXPECT_EQ(h.state().ImportPathC, "g:\\C");
    EXPECT_EQ(h.state().ImportPathD, "g:\\D");
    EXPECT_EQ(h.state().ImportPathE, "kept");
    EXPECT_EQ(importPath(0).text(), "g:\\DSS_FLDA");
}

// Going from "G" to "g" counts as a change, and the folders take the new case.
TEST_F(DriveLetter, AScannedLetterInAnotherCaseReLettersAndTheSameLetterRunsThroughTheOperation) {
    setImportPaths({"G:\\DSS_FLDA"});
    letter().setText("G");
    h.state().RecorderBrand = "Sanyo";
    letter().setText("g");
    EXPECT_EQ(h.state().SanyoAlarmFolder, "g:\\VoiceRec\\Alarm");
    EXPECT_EQ(importPath(0).text(), "g:\\DSS_FLDA");

    // The scan writing the letter the box holds runs the rule itself.
    h.state().SanyoAlarmFolder.clear();
    frame::Operations::run(h.program().ops.ApplyRecorderDriveLetter);
    EXPECT_EQ(h.state().SanyoAlarmFolder, "g:\\VoiceRec\\Alarm");
}

// The letter is stored before the window is first used, and that first use raises the warning.
// Only the box is emptied; the stored "C" stays until something saves over it.
TEST_F(DriveLetter, AStoredRefusedLetterWarnsOnceWhenTheSettingsWindowIsCreated) {
    h.sql("UPDATE GeneralSettings SET RecorderPath = 'C';");
    h.answer("Voxbridge - Configuration", "OK");
    const auto before = mark();
    EXPECT_EQ(letter().text(), "");
    EXPECT_EQ(boxesSince(before), std::vector<std::string>{"The selected path is not a valid Recorder path"});
    EXPECT_EQ(h.query("SELECT RecorderPath FROM GeneralSettings"), "C");
}

TEST_F(DriveLetter, TheBrowseButtonTakesTheBrowsedFoldersLetter) {
    // The returned path is the real folder behind the mapped drive, so the subfolder can be
    // created there directly.
    auto root = h.mapDrive('e', fs::DriveType::Removable);
    std::filesystem::create_directories(root / "Dictations");
    h.files().createFolder("C:\\Temp");
    letter().setText("f");
    h.answer("Voxbridge - Configuration", "OK");
    auto& dir = b().browser.Dir1;

    ASSERT_TRUE(dir.setPath("C:\\Temp"));
    auto before = mark();
    b().settings.cmdSetDigitalRoamlinePath.click();
    EXPECT_EQ(boxesSince(before), std::vector<std::string>{"The selected path is not a valid Recorder path"});
    // A refused browsed folder leaves the old letter in place, unlike a refused typed letter,
    // which empties the box.
    EXPECT_EQ(letter().text(), "f");

    ASSERT_TRUE(dir.setPath("E:\\Dictations"));
    before = mark();
    b().settings.cmdSetDigitalRoamlinePath.click();
    EXPECT_TRUE(boxesSince(before).empty());
    // Only the drive letter of the browsed folder is used; the rest of "E:\\Dictations" is
    // dropped.
    EXPECT_EQ(letter().text(), "E");
    EXPECT_EQ(h.state().RecorderPath, "E");
}

}  // namespace
}  // namespace vb::test
