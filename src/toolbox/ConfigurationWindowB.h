#pragma once
// frmConfigurationB: the Toolbox window of the Settings tab, with its own folder browser, the
// never-shown FTP server row editor and its own data control on GeneralSettings. Created hidden
// at start-up, when the settings load first reads its drive-letter box; never unloaded.
#include <functional>

#include "frame/Program.h"
#include "platform/ui/Form.h"
#include "toolbox/SettingsTabControls.h"
#include "toolbox/ToolboxChrome.h"

namespace vb::toolbox {

class ConfigurationWindowB : public ui::Form {
public:
    static constexpr const char* Name = "frmConfigurationB";

    ConfigurationWindowB(ui::Application& app, frame::Program& program);

    frame::Program& program() const { return program_; }

    ToolboxChrome chrome{*this};
    FolderBrowser browser{*this, nullptr, {240, 600, 9495, 1575}};
    SettingsTabControls settings{*this};
    FtpEditorControls ftp{*this};
    ui::Data& dataGeneralSettings = add<ui::Data>("dataGeneralSettings", {240, 6000, 2415, 345});

    // Rewrites the FTP editor's row from its boxes; filled in by the FTP server rows' rules,
    // and run as the first step of a close from this window.
    std::function<void()> SaveFtpConfigSettings;

private:
    void designSettings();
    void wireHandlers();
    void loadWindow();
    void activateWindow();

    frame::Program& program_;
};

}  // namespace vb::toolbox
