// The controls that subsystems reach on windows above their own, looked up by name in one header:
// on the whole program's real windows each is there and of its kind, so a control moved to
// another window or built as another kind fails here rather than quietly reading nothing.
#include <gtest/gtest.h>

#include "assembly/Assemble.h"
#include "frame/CrossWindowControls.h"
#include "monitor/ActivityMonitorWindow.h"
#include "support/ProgramHarness.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::test {
namespace {

TEST(CrossWindowControls, EachIsFoundOnItsRealWindow) {
    ProgramHarness h;
    assembly::AddSubsystems(h.program());
    const frame::Program& p = h.program();
    namespace tb = frame::fromToolbox;

    EXPECT_EQ(tb::authorsWindow(p), &toolbox::toolboxWindow(h.program()));
    EXPECT_EQ(frame::fromMonitor::window(p), &monitor::monitorWindow(h.program()));
    EXPECT_NO_THROW(tb::dataAuthors(p));
    for (char letter : std::string("ABCDE")) EXPECT_NO_THROW(tb::txtImportPath(p, letter)) << letter;
    EXPECT_NO_THROW(tb::txtDataPathsWorktypeOrSecretary(p));
    for (int row = 1; row <= 4; ++row) {
        EXPECT_NO_THROW(tb::txtDataType(p, row)) << row;
        EXPECT_NO_THROW(tb::txtDataPath(p, row)) << row;
        EXPECT_NO_THROW(tb::txtDataPathConversionStatus(p, row)) << row;
        EXPECT_NO_THROW(tb::txtDataPathWavConvMode(p, row)) << row;
    }
    EXPECT_NO_THROW(tb::txtDigitalRoamlinePath(p));
    EXPECT_NO_THROW(tb::txtBackupPath(p));
    EXPECT_NO_THROW(tb::txtWordProcessorPath(p));
    EXPECT_NO_THROW(tb::chkAutoFtpUpload(p));
    EXPECT_NE(frame::fromMonitor::txtPleaseWait(p), nullptr);
    EXPECT_NE(frame::fromMonitor::lblTransportFault(p), nullptr);
    // Reaching them loads no window: the start-up has not run.
    for (const auto& form : h.app().forms()) EXPECT_FALSE(form->loaded()) << form->name();
}

}  // namespace
}  // namespace vb::test
