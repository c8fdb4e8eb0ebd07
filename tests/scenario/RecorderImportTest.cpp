// The assembled program with a recorder plugged in: two dictations off its dss folder into the
// pending-processing folder and the original-files backup under their pending names, the
// recorder emptied, and the status through "Importing" and "Disconnect" back to "Idle" once
// it is unplugged. A scenario file cannot tell this road: its steps cannot run while the
// program waits inside a tick for the unplug, so a scheduled unplug does it here.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "assembly/Assemble.h"
#include "import/AddImport.h"
#include "frame/ProgramStatus.h"
#include "platform/ui/Controls.h"
#include "support/ProgramHarness.h"
#include "support/ScheduledActions.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> listing(vb::test::ProgramHarness& h, const std::string& folder) {
    return h.files().listFiles(folder, "*.*").value_or(std::vector<std::string>{"<no folder>"});
}

TEST(RecorderImport, TwoDictationsFromAPluggedRecorderWaitForProcessingUntilItIsUnplugged) {
    vb::test::ProgramHarness h;
    h.backend().setWallClock({2010, 4, 18, 14, 5, 0, 1});
    h.sql(
        "UPDATE GeneralSettings SET RecorderPath = 'f', RecorderClearDelay = '1', "
        "BackupPath = 'C:\\Norvane\\Voxbridge\\BackupDictations'");
    h.sql(
        "UPDATE Authors SET RecorderID = 'JDOE', AuthorID = '1234', AuthorLastName = 'Doe' "
        "WHERE NumericSorter = 1");
    auto root = h.mapDrive('f', vb::fs::DriveType::Removable, false);
    const std::string sp = vb::test::readFile(vb::test::fixturesDir() / "sp-5s.dss");
    const std::string lp = vb::test::readFile(vb::test::fixturesDir() / "lp-5s.dss");
    vb::test::writeFile(root / "dss" / "JDOE0001.dss", sp);
    vb::test::writeFile(root / "dss" / "JDOE0002.dss", lp);

    auto& program = h.program();
    vb::assembly::AddSubsystems(program);
    // Until the assembly registers the import itself.
    if (!program.ops.PollRecorders) vb::import::AddImport(program);
    ASSERT_FALSE(h.runUntilEnd([&] { vb::assembly::StartProgram(program); }));
    ASSERT_TRUE(h.wait(6000));

    std::vector<std::string> statuses;
    auto& caption = vb::test::control<vb::ui::Label>(program, "frmMain", "lblShapeMessage");
    caption.onChange = [&] { statuses.push_back(caption.caption()); };
    std::vector<std::string> pendingAtDisconnect, originalsAtDisconnect, recorderAtDisconnect;
    vb::test::ScheduledActions at(h.app());
    at.at(6500, [&] { h.drives().setPresent('f', true); });
    at.when([&] { return vb::frame::ProgramStatus(program) == "Disconnect"; },
            [&] {
                pendingAtDisconnect = listing(h, "C:\\Norvane\\Voxbridge\\PendingProcessing");
                originalsAtDisconnect = listing(h, "C:\\Norvane\\Voxbridge\\BackupDictations\\OriginalFiles");
                recorderAtDisconnect = listing(h, "f:\\dss");
                h.drives().setPresent('f', false);
            });
    ASSERT_TRUE(h.wait(30000)) << h.transcript();

    // Slot 1 at 8 s: the restore pause, then one pause before each dictation.
    EXPECT_THAT(pendingAtDisconnect, ElementsAre("JDOE0001041810140510.dss", "JDOE0002041810140511.dss"));
    EXPECT_THAT(originalsAtDisconnect, ElementsAre("JDOE0001041810140510.dss", "JDOE0002041810140511.dss"));
    EXPECT_EQ(h.files().readWholeFile("C:\\Norvane\\Voxbridge\\BackupDictations\\OriginalFiles\\"
                                      "JDOE0002041810140511.dss"),
              lp);
    EXPECT_THAT(recorderAtDisconnect, IsEmpty());
    // After the unplug the processing pass may show its own status before "Idle".
    ASSERT_GE(statuses.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(statuses.begin(), statuses.begin() + 3),
                ElementsAre("Importing", "Please Wait", "Disconnect"));
    EXPECT_EQ(statuses.back(), "Idle");
    EXPECT_EQ(vb::frame::ProgramStatus(program), "Idle");
    EXPECT_FALSE(program.state.Import.AwaitingDisconnect);
}

}  // namespace
