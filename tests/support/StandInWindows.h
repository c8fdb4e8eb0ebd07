#pragma once
// Stand-ins for the Toolbox and the Activity Monitor in a program put together without them:
// plain windows under the real ones' names, registered in the Program as the real ones register
// their controls (frame/WindowsAbove.h).
//
// The Toolbox's stand-in holds only the boxes a test adds to its windows; asking for another
// throws std::out_of_range, as the program without that box would. Its windows are made when a
// test or the program first asks for them. The monitor's holds both status controls.
#include <memory>
#include <string>

#include "frame/Program.h"
#include "frame/WindowsAbove.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/Form.h"

namespace vb::test {

class StandInWindow : public ui::Form {
public:
    StandInWindow(ui::Application& app, std::string name) : ui::Form(app, std::move(name)) {}
};

class StandInToolbox final : public frame::ToolboxBoxes {
public:
    explicit StandInToolbox(ui::Application& app) : app_(app) {}
    // The program's stand-in, registered at the first call.
    static StandInToolbox& of(frame::Program& program) {
        if (auto* s = dynamic_cast<StandInToolbox*>(program.toolbox.get())) return *s;
        program.toolbox = std::make_unique<StandInToolbox>(program.app);
        return static_cast<StandInToolbox&>(*program.toolbox);
    }

    // frmConfiguration and frmConfigurationB.
    ui::Form& authors() { return window(authors_, "frmConfiguration"); }
    ui::Form& settings() { return window(settings_, "frmConfigurationB"); }

    ui::Form& authorsWindow() override { return authors(); }
    ui::Data& dataAuthors() override { return authors().get<ui::Data>("dataAuthors"); }
    ui::TextBox& txtImportPath(char letter) override { return box(authors(), std::string("txtImportPath") + letter); }
    ui::TextBox& txtDataPathsWorktypeOrSecretary() override {
        return box(authors(), "txtDataPathsWorktypeOrSecretary");
    }
    ui::TextBox& txtDataType(int row) override { return box(authors(), "txtDataType" + std::to_string(row)); }
    ui::TextBox& txtDataPath(int row) override { return box(authors(), "txtDataPath" + std::to_string(row)); }
    ui::TextBox& txtDataPathConversionStatus(int row) override {
        return box(authors(), "txtDataPathConversionStatus" + std::to_string(row));
    }
    ui::TextBox& txtDataPathWavConvMode(int row) override {
        return box(authors(), "txtDataPathWavConvMode" + std::to_string(row));
    }
    ui::TextBox& txtDigitalRoamlinePath() override { return box(settings(), "txtDigitalRoamlinePath"); }
    ui::TextBox& txtBackupPath() override { return box(settings(), "txtBackupPath"); }
    ui::TextBox& txtWordProcessorPath() override { return box(settings(), "txtWordProcessorPath"); }
    ui::CheckBox& chkAutoFtpUpload() override { return settings().get<ui::CheckBox>("chkAutoFtpUpload"); }

private:
    ui::Form& window(ui::Form*& made, const char* name) {
        if (!made) made = &app_.addForm<StandInWindow>(name);
        return *made;
    }
    static ui::TextBox& box(ui::Form& window, const std::string& name) { return window.get<ui::TextBox>(name); }

    ui::Application& app_;
    ui::Form* authors_ = nullptr;
    ui::Form* settings_ = nullptr;
};

class StandInMonitor final : public frame::MonitorStatus {
public:
    explicit StandInMonitor(ui::Application& app) : window_(app.addForm<StandInWindow>("frmView")) {}
    // Registers a stand-in in `program`.
    static StandInMonitor& in(frame::Program& program) {
        program.monitor = std::make_unique<StandInMonitor>(program.app);
        return static_cast<StandInMonitor&>(*program.monitor);
    }

    ui::Form& window() override { return window_; }
    ui::TextBox& txtPleaseWait() override { return pleaseWait_; }
    ui::Label& lblTransportFault() override { return transportFault_; }

private:
    StandInWindow& window_;
    ui::TextBox& pleaseWait_ = window_.add<ui::TextBox>("txtPleaseWait");
    ui::Label& transportFault_ = window_.add<ui::Label>("lblTransportFault");
};

}  // namespace vb::test
