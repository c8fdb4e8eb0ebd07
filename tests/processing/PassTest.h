/*
 * Builds the program that the pass tests run in and gives them short helpers for pending files,
 * author rows, folder listings and the status. The constructor's order counts: the backup box and
 * the clock are set, the frame and then processing are added, the author row is filled, and the
 * main window loads last so that its settings load finds all of this in place. Afterwards a test
 * puts files in the pending folder and calls runPass.
 */
#pragma once
// The processing pass inside a whole program: the real main window with the panel added,
// stand-ins for the Toolbox's routing rows and backup box and for the Activity Monitor's busy
// box, and author profile 2 (recorder RX12) set up for plain, unqueried dictations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessingTest.h"
#include "frame/AddFrame.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "processing/AddProcessing.h"
#include "support/ProgramHarness.h"
#include "support/ScheduledActions.h"
#include "support/TestSupport.h"

namespace vb::processing::test {

inline const std::string kQueue = std::string(frame::folders::PendingTransportFolder) + "\\";
inline const std::string kBackup = "C:\\Norvane\\Voxbridge\\BackupDictations";
// This is profile 2's export folder C:\Export\In as a queue name spells it.
inline const std::string kExportPrefix = "C;`Export`In=";

class PassTest : public ::testing::Test {
protected:
    vb::test::ProgramHarness h;
    // Declared after h and before txtBackupPath, since members are built in this order and each
    // needs the one before.
    StandInToolbox toolbox{h.program()};
    ui::TextBox& txtBackupPath = toolbox.settings().add<ui::TextBox>("txtBackupPath");

    PassTest() {
        txtBackupPath.setText(kBackup);
        h.backend().setWallClock({2010, 4, 18, 13, 6, 2});
        frame::AddFrame(h.program());
        AddProcessing(h.program());
        profile(2,
                "RecorderID = 'RX12', AuthorID = '471', AuthorLastName = 'Lastname', Department = '2', "
                "Worktype = '3', Priority = '0', Secretary = '5', SystemID = '42', "
                "DefaultExportPath = 'C:\\Export\\In', DefaultExportPathName = 'Typing', "
                "DefaultConversionStatus = 'kT7', DefaultWavConvMode = '11', QueryStatus = 'N'");
        main().load();  // the start-up settings load, with nothing pending yet
    }

    frame::Program& program() { return h.program(); }
    // The cast to a reference throws if frmMain is another type, so a wrong form ends the test at
    // once.
    frame::MainWindow& main() { return dynamic_cast<frame::MainWindow&>(vb::test::form(program(), "frmMain")); }
    frame::ProcessingState& pass() { return program().state.Processing; }
    void profile(int number, const std::string& assignments) {
        // An UPDATE adds no row, so the number must belong to an existing author. The assignments
        // go into the statement unchanged and have to be valid SQL, quotes included.
        h.sql("UPDATE Authors SET " + assignments + " WHERE NumericSorter = " + std::to_string(number) + ";");
    }
    void runPass() { frame::Operations::run(program().ops.ProcessPendingDictations); }

    void pending(const std::string& name, const std::string& bytes) { h.put(kPending + name, bytes); }
    std::string fixture(const std::string& name) { return vb::test::readFile(vb::test::fixturesDir() / name); }
    std::string bytesOf(const std::string& logical) { return vb::test::readFile(h.host(logical)); }
    std::vector<std::string> listing(const std::string& folder) {
        // A folder that cannot be listed reads as empty.
        return h.files().listFiles(folder, "*.*").value_or(std::vector<std::string>{});
    }
    std::vector<std::string> pendingNames() { return listing(frame::folders::PendingProcessingFolder); }
    std::vector<std::string> queuedNames() { return listing(frame::folders::PendingTransportFolder); }
    std::string status() { return frame::ProgramStatus(program()); }
};

}  // namespace vb::processing::test
