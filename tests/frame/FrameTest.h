#pragma once
// A whole program with the frame registered, on the headless backend, plus stand-ins for the
// windows of subsystems above the frame that it reaches.
#include <gtest/gtest.h>

#include <string>

#include "frame/AddFrame.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "frame/SplashWindow.h"
#include "support/ProgramHarness.h"
#include "support/StandInWindows.h"

namespace vb::frame::test {

class FrameTest : public ::testing::Test {
protected:
    vb::test::ProgramHarness h;

    FrameTest() { AddFrame(h.program()); }

    Program& program() { return h.program(); }
    ProgramState& state() { return h.state(); }
    MainWindow& main() { return dynamic_cast<MainWindow&>(vb::test::form(program(), "frmMain")); }
    SplashWindow& splash() { return dynamic_cast<SplashWindow&>(vb::test::form(program(), "frmInitSplash")); }

    // Starts the program; true when it ended during the start-up.
    bool start() {
        return h.runUntilEnd([&] { StartProgram(program()); });
    }
    // The Toolbox's settings form with its drive-letter box holding `letter`.
    ui::TextBox& toolboxLetterBox(const std::string& letter) {
        auto& box = vb::test::StandInToolbox::of(program()).settings().add<ui::TextBox>("txtDigitalRoamlinePath");
        box.setText(letter);
        return box;
    }
    // The boxes shown so far, as "title|text|answer".
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const auto& b : h.backend().shownBoxes()) out.push_back(b.title + "|" + b.text + "|" + b.answer);
        return out;
    }
    bool folderExists(const std::string& path) { return h.files().folderExists(path); }
};

}  // namespace vb::frame::test
