/*
 * Adapts the two Toolbox windows to the interface through which lower subsystems reach their
 * boxes, so those need not know the window classes. Each call hands out the live control, not a
 * copy of its text, so a caller reads what the user sees and a write changes the window.
 */
#pragma once
// The Toolbox's boxes that the subsystems below it read (frame/WindowsAbove.h), on its two
// windows; AddToolbox registers them in the Program.
#include "frame/WindowsAbove.h"
#include "toolbox/ConfigurationWindow.h"
#include "toolbox/ConfigurationWindowB.h"

namespace vb::toolbox {

class ToolboxBoxes final : public frame::ToolboxBoxes {
public:
    ToolboxBoxes(ConfigurationWindow& authors, ConfigurationWindowB& settings) : a_(authors), b_(settings) {}

    ui::Form& authorsWindow() override { return a_; }
    ui::Data& dataAuthors() override { return a_.authors.dataAuthors; }
    ui::TextBox& txtImportPath(char letter) override;
    ui::TextBox& txtDataPathsWorktypeOrSecretary() override { return a_.grundigPaths.txtDataPathsWorktypeOrSecretary; }
    ui::TextBox& txtDataType(int row) override { return *routing(row).txtDataType; }
    ui::TextBox& txtDataPath(int row) override { return *routing(row).txtDataPath; }
    ui::TextBox& txtDataPathConversionStatus(int row) override { return *routing(row).txtDataPathConversionStatus; }
    ui::TextBox& txtDataPathWavConvMode(int row) override { return *routing(row).txtDataPathWavConvMode; }

    ui::TextBox& txtDigitalRoamlinePath() override { return b_.settings.txtDigitalRoamlinePath; }
    ui::TextBox& txtBackupPath() override { return b_.settings.txtBackupPath; }
    ui::TextBox& txtWordProcessorPath() override { return b_.settings.txtWordProcessorPath; }
    ui::CheckBox& chkAutoFtpUpload() override { return b_.settings.chkAutoFtpUpload; }

private:
    // The one bounds check behind the four row accessors above.
    const RoutingRow& routing(int row) const;

    // Both windows are borrowed, not owned, and must outlive this object and the references it has
    // handed out.
    ConfigurationWindow& a_;
    ConfigurationWindowB& b_;
};

}  // namespace vb::toolbox
