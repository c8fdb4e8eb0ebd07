#pragma once
// What the subsystems below the Toolbox and the Activity Monitor need of those windows: the
// Toolbox's boxes that the drive scan, the import, the settings load and the passes take their
// settings from, and the monitor's two status controls that the passes write.
//
// Frame declares them; the Toolbox and the monitor implement them with their own controls and
// register them in the Program as they are added (Program::toolbox, Program::monitor). Each
// returns the control itself, so reading or writing it touches it and loads its window first,
// as any other use of a control does.
#include "platform/ui/Controls.h"
#include "platform/ui/Data.h"
#include "platform/ui/Form.h"

namespace vb::frame {

class ToolboxBoxes {
public:
    virtual ~ToolboxBoxes() = default;

    // frmConfiguration, the Authors tab's window, which the Toolbox button hands over to.
    virtual ui::Form& authorsWindow() = 0;
    virtual ui::Data& dataAuthors() = 0;
    // txtImportPathA .. txtImportPathE, by the folder's letter; std::out_of_range for another.
    virtual ui::TextBox& txtImportPath(char letter) = 0;
    // The routing rows: the choice of worktype or secretary, and rows 1 to 4 (std::out_of_range
    // for another row).
    virtual ui::TextBox& txtDataPathsWorktypeOrSecretary() = 0;
    virtual ui::TextBox& txtDataType(int row) = 0;
    virtual ui::TextBox& txtDataPath(int row) = 0;
    virtual ui::TextBox& txtDataPathConversionStatus(int row) = 0;
    virtual ui::TextBox& txtDataPathWavConvMode(int row) = 0;

    // On frmConfigurationB, the Settings tab's window.
    virtual ui::TextBox& txtDigitalRoamlinePath() = 0;
    virtual ui::TextBox& txtBackupPath() = 0;
    virtual ui::TextBox& txtWordProcessorPath() = 0;
    virtual ui::CheckBox& chkAutoFtpUpload() = 0;
};

class MonitorStatus {
public:
    virtual ~MonitorStatus() = default;

    // frmView, which the Activity Monitor menu hands over to.
    virtual ui::Form& window() = 0;
    virtual ui::TextBox& txtPleaseWait() = 0;
    virtual ui::Label& lblTransportFault() = 0;
};

}  // namespace vb::frame
