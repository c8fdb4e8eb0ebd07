#pragma once
// A program with the Toolbox and the main window without its start-up, on the test harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Timer.h"
#include "support/ProgramHarness.h"
#include "toolbox/AddToolbox.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::test {

// The main window without the start-up: its load opens the FTP server rows, as far as the
// Toolbox reaches them.
inline frame::MainWindow& mainWindowStandIn(ProgramHarness& h) {
    return mainWindowWithoutStartUp(h, [](frame::MainWindow& w) { w.dataFtpSettings.setRecordSource("FtpSettings"); });
}

class ToolboxTest : public ::testing::Test {
protected:
    ToolboxTest() {
        main = &mainWindowStandIn(h);
        toolbox::AddToolbox(h.program());
    }

    toolbox::ConfigurationWindow& a() { return toolbox::toolboxWindow(h.program()); }
    toolbox::ConfigurationWindowB& b() { return toolbox::settingsWindow(h.program()); }

    // Opens the Toolbox as the main window's button does.
    void openToolbox() {
        main->hide();
        a().show();
    }

    // The texts of the boxes shown since the mark.
    std::vector<std::string> boxesSince(std::size_t mark) const {
        std::vector<std::string> out;
        const auto& shown = const_cast<ProgramHarness&>(h).backend().shownBoxes();
        for (std::size_t i = mark; i < shown.size(); ++i) out.push_back(shown[i].text);
        return out;
    }
    std::size_t mark() { return h.backend().shownBoxes().size(); }

    ProgramHarness h;
    frame::MainWindow* main = nullptr;
};

}  // namespace vb::test
