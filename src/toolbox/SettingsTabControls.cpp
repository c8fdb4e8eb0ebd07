/*
 * Gives the Settings tab and the FTP editor their captions, limits, tooltips and data bindings.
 * The controls already exist when these constructor bodies run, since the header's member
 * initializers create them. Binding names a data control and a field, so a control's text is tied
 * to a column without further code here.
 */
#include "toolbox/SettingsTabControls.h"

namespace vb::toolbox {

namespace {
// Names of data controls, used by bind. Ftp must match the name given to dataFtpSettings in the
// header; a renamed control needs the same change here.
constexpr const char* Settings = "dataGeneralSettings";
constexpr const char* Ftp = "dataFtpSettings";
constexpr const char* SetPathTip = "Set this path to the current browsed path";
}  // namespace

SettingsTabControls::SettingsTabControls(ui::Form& form) : ControlSet(form) {
    frameSettings.setCaption("Settings");
    frameSettings.setVisible(false);

    frameDigitalRoamline.setCaption("Recorder");
    lblDriveLetter.setCaption("Drive Letter");
    captioned(cmdSetDigitalRoamlinePath, "--->", SetPathTip);
    // One character is all the drive letter rule accepts, so longer input is stopped at the box.
    txtDigitalRoamlinePath.setMaxLength(1);
    txtDigitalRoamlinePath.setToolTip("Path to the recorder");
    bind(txtDigitalRoamlinePath, Settings, "RecorderPath");
    lblInitializationPeriod.setCaption("Initialization Period");
    txtRoamlineInitializeDelay.setMaxLength(2);
    txtRoamlineInitializeDelay.setToolTip("Number of seconds for the recorder initialization period");
    bind(txtRoamlineInitializeDelay, Settings, "RecorderClearDelay");

    frameAppearance.setCaption("General");
    lblWordProcessorPath.setCaption("Word Processor");
    txtWordProcessorPath.setToolTip("Path to your word processor (defalut: \"write.exe\")");
    bind(txtWordProcessorPath, Settings, "WordProcessorPath");
    captioned(chkAutoFtpUpload, "Automatic Ftp Upload", "Enable automatic uploading to ftp servers");
    // Hidden but still bound, so the setting stays tied to its field although the user cannot
    // change it here.
    chkAutoFtpUpload.setVisible(false);
    bind(chkAutoFtpUpload, Settings, "AutoFtpUpload");

    frameBackupPath.setCaption("File Backup Path and Retention Period");
    captioned(cmdSetBackupPath, "--->", SetPathTip);
    txtBackupPath.setToolTip("Path where all dictations will be backed-up");
    bind(txtBackupPath, Settings, "BackupPath");
    // Three characters allow up to 999 days; 0 is a valid entry and turns deletion off.
    txtDeleteBackupDays.setMaxLength(3);
    txtDeleteBackupDays.setToolTip(
        "Number of days to retain a backed-up file before deletion, or set to 0 to disable deletion of "
        "backed-up files");
    bind(txtDeleteBackupDays, Settings, "DeleteDays");
}

FtpEditorControls::FtpEditorControls(ui::Form& form) : ControlSet(form) {
    frameFtp.setCaption("Ftp");
    frameFtp.setVisible(false);
    txtFtpName.setMaxLength(14);
    bind(txtFtpName, Ftp, "FtpServerName");
    // The field names mislead here: eServer is bound to FtpServerID, while the row's own ID field
    // belongs to txtFtpServerID below.
    bind(eServer, Ftp, "FtpServerID");
    bind(eUser, Ftp, "FtpServerUserID");
    ePass.setPasswordChar(U'*');
    bind(ePass, Ftp, "FtpServerPassword");
    bind(eServerDir, Ftp, "FtpServerDir");
    captioned(chkFtpAutoUploadUponConnect, "Auto Upload Upon Connect");
    // The starting value is set before the box is bound, so this write happens while the box is
    // not yet tied to a row. chkFtpPassiveMode and txtFtpServerID follow the same order.
    chkFtpAutoUploadUponConnect.setValue(ui::CheckBox::Checked);
    bind(chkFtpAutoUploadUponConnect, Ftp, "FtpAutoUploadUponConnect");
    captioned(chkFtpPassiveMode, "Passive Mode");
    chkFtpPassiveMode.setValue(ui::CheckBox::Checked);
    bind(chkFtpPassiveMode, Ftp, "FtpPassiveModeCheck");
    captioned(chkFtpSendPathExtension, "Send Path Extension");
    bind(chkFtpSendPathExtension, Ftp, "FtpSendPathExtension");
    txtFtpServerID.setText("1");
    bind(txtFtpServerID, Ftp, "ID");
}

}  // namespace vb::toolbox
