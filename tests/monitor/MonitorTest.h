#pragma once
// The whole program on the headless backend, with the Activity Monitor opened from the main
// window's menu once the start-up is done.
#include <gtest/gtest.h>

#include "assembly/Assemble.h"
#include "monitor/ActivityMonitorWindow.h"
#include "support/ProgramHarness.h"

namespace vb::test {

class MonitorTest : public ::testing::Test {
protected:
    static constexpr const char* Backup = "C:\\Norvane\\Voxbridge\\BackupDictations\\";
    static constexpr const char* Folder = "C;`Typing`InQueue=";

    void startProgram() {
        h.backend().setWallClock({2026, 12, 15, 9, 0, 0, 0});
        // A recorder letter with no drive behind it: the polling stays quiet.
        h.sql("UPDATE GeneralSettings SET RecorderPath = 'f'");
        assembly::AddSubsystems(h.program());
        ASSERT_FALSE(h.runUntilEnd([&] { assembly::StartProgram(h.program()); }));
        ASSERT_TRUE(h.wait(6000));
    }
    void openMonitor() {
        try {
            ASSERT_TRUE(vb::test::form(h.program(), "frmMain").control("mnuActivity")->userClick());
        } catch (const ui::headless::RunStop& stop) {
            FAIL() << stop.what();
        }
        ASSERT_TRUE(h.wait(500));
        ASSERT_TRUE(monitor().isShown());
    }
    monitor::ActivityMonitorWindow& monitor() { return monitor::monitorWindow(h.program()); }
    // A silent 8 kHz 16-bit mono WAV of `ms` milliseconds.
    void putWav(const std::string& logical, int ms) {
        h.put(logical, vb::test::silentWav(static_cast<std::uint32_t>(ms)));
    }
    // The cells of a row, 1-based columns from..to joined by "|".
    std::string row(int index, int from = 1, int to = 15) {
        std::string out;
        for (int c = from; c <= to; ++c) out += (c > from ? "|" : "") + monitor().listView.cellText(index, c - 1);
        return out;
    }

    ProgramHarness h;
};

}  // namespace vb::test
