#pragma once
// What the tests of the drawn windows share: one offscreen Qt application, the whole program
// started on the headless clock, and the folder the pictures go to.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "assembly/Assemble.h"
#include "platform/ui/qt/QtRun.h"
#include "support/ProgramHarness.h"

namespace vb::test {

inline QApplication& qtApp() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "voxbridge-screens";
        static char* argv[] = {name, nullptr};
        return ui::qt::makeQtApplication(argc, argv).release();
    }();
    return *app;
}

// Every subsystem added, the start-up run and the first seconds of polling passed.
inline ::testing::AssertionResult startWholeProgram(ProgramHarness& h) {
    assembly::AddSubsystems(h.program());
    if (h.runUntilEnd([&] { assembly::StartProgram(h.program()); }))
        return ::testing::AssertionFailure() << "the program ended at start-up";
    if (!h.wait(6000)) return ::testing::AssertionFailure() << "the program ended in its first seconds";
    return ::testing::AssertionSuccess();
}

// VOXBRIDGE_SCREENSHOTS names the folder (docs/screens refreshes the README's pictures); by
// default the pictures go to the harness's own scratch folder.
inline std::filesystem::path screenshotFolder(ProgramHarness& h) {
    const char* chosen = std::getenv("VOXBRIDGE_SCREENSHOTS");
    std::filesystem::path out = chosen ? std::filesystem::path(chosen) : h.root() / "screens";
    std::filesystem::create_directories(out);
    return out;
}

}  // namespace vb::test
