#pragma once
// A whole program with the frame and the import, on the headless backend, with stand-ins for
// the Toolbox controls the import reaches, and recorders as removable drives of the drive map.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "frame/AddFrame.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "import/AddImport.h"
#include "platform/ui/Data.h"
#include "support/ProgramHarness.h"
#include "support/ScheduledActions.h"
#include "support/StandInWindows.h"

namespace vb::import::test {

constexpr const char* Pending = "C:\\Norvane\\Voxbridge\\PendingProcessing";
constexpr const char* Originals = "C:\\Norvane\\Voxbridge\\BackupDictations\\OriginalFiles";

class ImportTest : public ::testing::Test {
protected:
    static constexpr ui::Millis StartUpMs = 6000;
    vb::test::ProgramHarness h;
    std::array<ui::TextBox*, 5> importBoxes{};  // txtImportPathA .. E
    ui::TextBox* letterBox = nullptr;           // txtDigitalRoamlinePath
    int letterRuleRuns = 0;                     // ApplyRecorderDriveLetter stand-in
    int processingPasses = 0;
    int transportPasses = 0;
    std::vector<std::string> statuses, progress;

    // The recorder letter starts as "f", a drive that is not there until a test maps it.
    ImportTest() {
        frame::AddFrame(program());
        auto& toolbox = vb::test::StandInToolbox::of(program()).authors();
        for (int i = 0; i < 5; ++i)
            importBoxes[i] = &toolbox.add<ui::TextBox>(std::string("txtImportPath") + "ABCDE"[i]);
        toolbox.add<ui::Data>("dataAuthors").setRecordSource("Authors");
        letterBox = &vb::test::StandInToolbox::of(program()).settings().add<ui::TextBox>("txtDigitalRoamlinePath");
        program().ops.ApplyRecorderDriveLetter = [this] {
            ++letterRuleRuns;
            state().RecorderPath = letterBox->text();
        };
        letterBox->onChange = [this] { program().ops.ApplyRecorderDriveLetter(); };
        AddImport(program());
        h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
        letterBox->setText("f");
        letterRuleRuns = 0;
    }

    frame::Program& program() { return h.program(); }
    frame::ProgramState& state() { return h.state(); }
    frame::MainWindow& main() { return dynamic_cast<frame::MainWindow&>(vb::test::form(program(), "frmMain")); }

    // Starts the program and lets the splash hand over (its running light shares ProgressCount
    // with the import); from then on the passes of other subsystems are counted, and the status
    // and progress captions recorded.
    void start() {
        ASSERT_FALSE(h.runUntilEnd([&] { frame::StartProgram(program()); }));
        ASSERT_TRUE(h.wait(StartUpMs));
        // As the real pass does: what was imported has been processed.
        program().ops.ProcessPendingDictations = [this] {
            ++processingPasses;
            state().ImportedAwaitingProcessing = false;
        };
        program().ops.TransportPendingDictations = [this] {
            ++transportPasses;
            main().tmrImportFiles.setEnabled(true);  // as every transport pass does at its end
        };
        main().lblShapeMessage.onChange = [this] { statuses.push_back(main().lblShapeMessage.caption()); };
        main().lblProgress.onChange = [this] { progress.push_back(main().lblProgress.caption()); };
    }
    std::string status() { return frame::ProgramStatus(program()); }
    // One polling tick, as tmrImportFiles runs it.
    void tick() { program().ops.PollRecorders(); }
    // Starts the program with tmrImportFiles off, so that only serve() runs the slots, and the
    // recorder drive on f.
    void startServedByHand() {
        start();
        main().tmrImportFiles.setEnabled(false);
        state().RecorderDrive = "f";
    }
    // One polling tick serving `slot`, without the drive scan; ticks that come due inside it do
    // nothing, as in the running program.
    void serve(int slot) {
        state().Import.DriveScanTick = 1;
        state().Import.PollSlot = slot;
        tick();
    }
    // Unplugs the recorder on f once the slot waits for that.
    void unplugWhenAsked(vb::test::ScheduledActions& at) {
        at.when([&] { return status() == "Disconnect"; }, [&] { unplug('f'); });
    }

    // A recorder drive (removable), present or not; returns its host folder.
    std::filesystem::path recorder(char letter = 'f', bool present = true) {
        return h.mapDrive(letter, fs::DriveType::Removable, present);
    }
    void plug(char letter) { h.drives().setPresent(letter, true); }
    void unplug(char letter) { h.drives().setPresent(letter, false); }
    static std::string fixture(const std::string& name) { return vb::test::readFile(vb::test::fixturesDir() / name); }
    void addAuthor(int row, const std::string& recorderId) {
        std::string quoted;
        for (char c : recorderId) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        h.sql("UPDATE Authors SET RecorderID = '" + quoted + "' WHERE NumericSorter = " + std::to_string(row));
    }
    std::string setting(const std::string& field) { return h.query("SELECT " + field + " FROM GeneralSettings"); }
    std::vector<std::string> listing(const std::string& folder) {
        return h.files()
            .listFiles(folder, "*.*", fs::Attr::Hidden | fs::Attr::System)
            .value_or(std::vector<std::string>{"<no folder>"});
    }
    // Virtual times (ms from the start) of the beeps so far.
    std::vector<long> beepTimes() {
        std::vector<long> out;
        for (const auto& line : h.backend().transcript().lines())
            if (line.find(" beep ") != std::string::npos)
                out.push_back(std::lround(std::strtod(line.c_str() + 1, nullptr) * 1000));
        return out;
    }
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const auto& b : h.backend().shownBoxes()) out.push_back(b.title + "|" + b.text + "|" + b.answer);
        return out;
    }
};

}  // namespace vb::import::test
