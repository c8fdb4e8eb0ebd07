#pragma once
// A program with the frame and the transport registered, on the headless backend: drive d is a
// fixed drive for destinations, a stand-in Activity Monitor holds the two controls the pass
// writes there, and the destination drive's free space can be set by the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/AddFrame.h"
#include "frame/MainWindow.h"
#include "frame/ProgramStatus.h"
#include "platform/fs/Attributes.h"
#include "platform/ui/Controls.h"
#include "support/ProgramHarness.h"
#include "support/StandInWindows.h"
#include "transport/AddTransport.h"

namespace vb::transport::test {

inline const std::string kQueue = std::string(frame::folders::PendingTransportFolder) + "\\";

// The monitor's two status controls, as the tests read them.
struct StandInMonitor {
    ui::TextBox& txtPleaseWait;
    ui::Label& lblTransportFault;
};

class TransportTest : public ::testing::Test {
protected:
    vb::test::ProgramHarness h;
    vb::test::StandInMonitor& standInMonitor = vb::test::StandInMonitor::in(h.program());
    StandInMonitor monitor{standInMonitor.txtPleaseWait(), standInMonitor.lblTransportFault()};
    // The free space the pass sees on every drive; nullopt: the drive map's real answer.
    std::optional<std::uint64_t> freeBytes = 1'000'000'000;
    std::vector<std::string> drivesAsked;

    TransportTest() {
        h.mapDrive('d', fs::DriveType::Fixed);
        frame::AddFrame(h.program());
        TransportHooks hooks;
        hooks.freeSpace = [this](const std::string& drive) -> std::optional<std::uint64_t> {
            drivesAsked.push_back(drive);
            if (!freeBytes) return h.files().freeSpace(drive + "\\");
            return freeBytes;
        };
        AddTransport(h.program(), hooks);
        main().load();
        // A caller of the pass runs it with the status idle and polling off.
        frame::SetProgramStatus(h.program(), frame::status::Idle);
        main().tmrImportFiles.setEnabled(false);
    }

    frame::MainWindow& main() { return dynamic_cast<frame::MainWindow&>(vb::test::form(h.program(), "frmMain")); }
    frame::ProgramState& state() { return h.state(); }
    void pass() { frame::Operations::run(h.program().ops.TransportPendingDictations); }
    void queue(const std::string& name, const std::string& bytes = "dictation") { h.put(kQueue + name, bytes); }
    bool queued(const std::string& name) { return h.files().fileExists(kQueue + name); }
    bool marked(const std::string& name) {
        auto a = h.files().getAttributes(kQueue + name);
        return a && (*a & fs::Attr::ReadOnly);
    }
    void mark(const std::string& name) { ASSERT_TRUE(h.files().setAttributes(kQueue + name, fs::Attr::ReadOnly)); }
    bool exists(const std::string& path) { return h.files().fileExists(path); }
    std::string read(const std::string& path) { return h.files().readWholeFile(path).value_or("<missing>"); }
    void folder(const std::string& path) { ASSERT_TRUE(h.files().createFolders(path)); }
    bool faultShown() { return main().lblTransportFault.visible(); }
};

}  // namespace vb::transport::test
