#pragma once
// frmConfiguration: the Toolbox window of the Authors, Grundig Paths, Grundig Data, Olympus,
// Sanyo, Philips and RCA tabs. It is created hidden at the first touch of one of its controls
// and lives, hidden or shown, for the whole run; an unload request is refused.
#include "frame/Program.h"
#include "platform/ui/Form.h"
#include "toolbox/AuthorsTabControls.h"
#include "toolbox/GrundigDataTabControls.h"
#include "toolbox/GrundigPathsTabControls.h"
#include "toolbox/OlympusTabControls.h"
#include "toolbox/RecorderIdTabsControls.h"
#include "toolbox/ToolboxChrome.h"

namespace vb::toolbox {

class ConfigurationWindow : public ui::Form {
public:
    static constexpr const char* Name = "frmConfiguration";

    ConfigurationWindow(ui::Application& app, frame::Program& program);

    frame::Program& program() const { return program_; }

    ToolboxChrome chrome{*this};
    // Borderless, 360 twips below the strip's top edge.
    ui::Frame& frameConfiguration = add<ui::Frame>("frameConfiguration", {150, 480, 9675, 5385});
    FolderBrowser browser{*this, &frameConfiguration, {12000, 120, 9495, 1575}};
    ui::ComboBox& comboFtpServerNames =
        addIn<ui::ComboBox>(browser.frameBrowseToPaths, "comboFtpServerNames", {1080, 720, 2535, 315});
    AuthorsTabControls authors{*this, frameConfiguration};
    OlympusTabControls olympus{*this, frameConfiguration};
    GrundigPathsTabControls grundigPaths{*this, frameConfiguration};
    GrundigDataTabControls grundigData{*this, frameConfiguration};
    RecorderIdTabsControls recorders{*this};
    ui::Data& dataGeneralSettings = add<ui::Data>("dataGeneralSettings", {120, 6000, 2415, 345});

private:
    void designSettings();
    void wireHandlers();
    void loadWindow();
    void activateWindow();

    frame::Program& program_;
};

}  // namespace vb::toolbox
