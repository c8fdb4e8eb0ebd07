#pragma once
// A program with the Toolbox and a small stand-in for the main window, on the test harness.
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

// frmMain as far as the Toolbox reaches it.
class MainWindowStandIn : public ui::Form {
public:
    explicit MainWindowStandIn(ui::Application& app) : ui::Form(app, "frmMain") {
        onLoad = [this] { dataFtpSettings.setRecordSource("FtpSettings"); };
    }
    ui::Timer& tmrImportFiles = add<ui::Timer>("tmrImportFiles", 500);
    ui::Timer& tmrDisconnect = add<ui::Timer>("tmrDisconnect", 500);
    ui::Label& lblSending = add<ui::Label>("lblSending", {7440, 1620, 1215, 255});
    ui::Shape& shapeSending = add<ui::Shape>("shapeSending", {7320, 1560, 1455, 375});
    ui::Shape& shapeMessage = add<ui::Shape>("shapeMessage", {1680, 1320, 1935, 495});
    ui::Label& lblShapeMessage = add<ui::Label>("lblShapeMessage", {1560, 1380, 2175, 375});
    ui::Data& dataFtpSettings = add<ui::Data>("dataFtpSettings", {5160, 2040, 2415, 345});
    ui::ComboBox& comboFtpServerNames = add<ui::ComboBox>("comboFtpServerNames", {240, 240, 3015, 315});
    ui::TextBox& txtFtpServerSelection = add<ui::TextBox>("txtFtpServerSelection", {3120, 240, 735, 285});
};

class ToolboxTest : public ::testing::Test {
protected:
    ToolboxTest() {
        main = &h.app().addForm<MainWindowStandIn>();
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
    MainWindowStandIn* main = nullptr;
};

}  // namespace vb::test
