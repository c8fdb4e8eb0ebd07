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
        std::uint32_t data = static_cast<std::uint32_t>(ms) * 16;
        std::string b = "RIFF";
        auto u32 = [&b](std::uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i)); };
        auto u16 = [&b](std::uint16_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>(v >> 8); };
        u32(36 + data);
        b += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(16000);
        u16(2);
        u16(16);
        b += "data";
        u32(data);
        b += std::string(data, '\0');
        h.put(logical, b);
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
