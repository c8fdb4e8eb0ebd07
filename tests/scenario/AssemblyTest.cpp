// The whole program's assembly: every subsystem fills in its operations and the windows above
// the others register the controls those reach, each the right one of its kind on its real
// window; an assembly that leaves one out fails there, not later at run time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "assembly/Assemble.h"
#include "frame/CrossWindowControls.h"
#include "monitor/ActivityMonitorWindow.h"
#include "support/ProgramHarness.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::test {
namespace {

// Compares addresses, not names or texts, so a control of the same name on another window, or a
// neighbouring one of the same type, does not pass.
TEST(Assembly, TheControlsReachedFromBelowAreTheRealWindowsOwn) {
    ProgramHarness h;
    assembly::AddSubsystems(h.program());
    const frame::Program& p = h.program();
    namespace tb = frame::fromToolbox;
    auto& a = toolbox::toolboxWindow(h.program());
    auto& b = toolbox::settingsWindow(h.program());
    auto& m = monitor::monitorWindow(h.program());

    EXPECT_EQ(tb::authorsWindow(p), &a);
    EXPECT_EQ(tb::dataAuthors(p), &a.authors.dataAuthors);
    for (std::size_t i = 0; i < 5; ++i) {
        // Import boxes are reached by letter but kept by index: index 0 is 'A' and index 4 is 'E'.
        const char letter = static_cast<char>('A' + i);
        EXPECT_EQ(tb::txtImportPath(p, letter), a.olympus.txtImportPath[i]) << letter;
    }
    // A letter past the last box gives null, whereas a row past the last one, further down,
    // throws.
    EXPECT_EQ(tb::txtImportPath(p, 'F'), nullptr) << "the Toolbox holds no such box";
    frame::ToolboxBoxes& rows = *tb::boxes(p);
    EXPECT_EQ(&rows.txtDataPathsWorktypeOrSecretary(), &a.grundigPaths.txtDataPathsWorktypeOrSecretary);
    for (int row = 1; row <= 4; ++row) {
        // Rows are numbered from 1 for the callers, while the window's array starts at 0, so row 4
        // is element 3.
        const auto& r = a.grundigPaths.rows[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(&rows.txtDataType(row), r.txtDataType) << row;
        EXPECT_EQ(&rows.txtDataPath(row), r.txtDataPath) << row;
        EXPECT_EQ(&rows.txtDataPathConversionStatus(row), r.txtDataPathConversionStatus) << row;
        EXPECT_EQ(&rows.txtDataPathWavConvMode(row), r.txtDataPathWavConvMode) << row;
    }
    EXPECT_THROW(rows.txtDataPath(5), std::out_of_range);
    EXPECT_EQ(tb::txtDigitalRoamlinePath(p), &b.settings.txtDigitalRoamlinePath);
    EXPECT_EQ(tb::txtBackupPath(p), &b.settings.txtBackupPath);
    EXPECT_EQ(tb::txtWordProcessorPath(p), &b.settings.txtWordProcessorPath);
    EXPECT_EQ(tb::chkAutoFtpUpload(p), &b.settings.chkAutoFtpUpload);
    EXPECT_EQ(frame::fromMonitor::window(p), &m);
    EXPECT_EQ(frame::fromMonitor::txtPleaseWait(p), &m.txtPleaseWait);
    EXPECT_EQ(frame::fromMonitor::lblTransportFault(p), &m.lblTransportFault);
    // Reaching them loads no window: the start-up has not run.
    for (const auto& form : h.app().forms()) EXPECT_FALSE(form->loaded()) << form->name();
}

TEST(Assembly, AnAssemblyThatLeavesAnOperationOrAWindowOutFails) {
    ProgramHarness h;
    frame::Program& p = h.program();
    assembly::AddSubsystems(p);
    // The complete program must pass first; otherwise the failures below would not prove that the
    // missing piece caused them.
    EXPECT_NO_THROW(frame::RequireAssembled(p));

    // True only if the check throws a logic_error whose text names the missing piece. No throw, or
    // a message about something else, gives false.
    const auto failsNaming = [&](const std::string& what) {
        try {
            frame::RequireAssembled(p);
        } catch (const std::logic_error& e) {
            return std::string(e.what()).find(what) != std::string::npos;
        }
        return false;
    };
    for (const auto& e : frame::Operations::entries()) {
        // Takes one operation out and leaves its slot empty. It goes back before the next round,
        // so that each is missing on its own and the message has to name that one.
        auto filled = std::exchange(p.ops.*e.op, nullptr);
        EXPECT_TRUE(failsNaming(e.name)) << e.name;
        p.ops.*e.op = std::move(filled);
    }
    // The windows are tested in the same way, one at a time: the Toolbox is back in place before
    // the monitor is taken out.
    auto toolbox = std::move(p.toolbox);
    EXPECT_TRUE(failsNaming("Toolbox"));
    p.toolbox = std::move(toolbox);
    auto monitor = std::move(p.monitor);
    EXPECT_TRUE(failsNaming("Activity Monitor"));
    p.monitor = std::move(monitor);
    // Passing again shows that everything was put back and that the failures came from the missing
    // pieces alone.
    EXPECT_NO_THROW(frame::RequireAssembled(p));
}

}  // namespace
}  // namespace vb::test
