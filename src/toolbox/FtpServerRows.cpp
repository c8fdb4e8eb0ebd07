#include "toolbox/FtpServerRows.h"

#include <exception>

#include "frame/MainWindow.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/text/BasicText.h"
#include "platform/ui/Data.h"
#include "platform/ui/Lists.h"
#include "toolbox/ConfigurationWindowB.h"
#include "toolbox/FieldRules.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::toolbox {

namespace {

std::string rowId(FtpEditorControls& f) {
    try {
        return f.dataFtpSettings.text("ID");
    } catch (const std::exception&) {
        return f.txtFtpServerID.text();  // no row open yet
    }
}

void ftpNameRule(ConfigurationWindowB& b) {
    FtpEditorControls& f = b.ftp;
    TruncateAtDisallowedCharacter(f.txtFtpName, LettersAndDigits, false);
    // The row's own ID: while the row is being shown the ID box may still hold the one before.
    if (f.txtFtpName.text().empty()) f.txtFtpName.setText("Ftp" + rowId(f));
    frame::Program& program = b.program();
    ignoringFailure([&program] { RefreshFtpServerList(program); });
}

}  // namespace

void WireFtpServerRows(ConfigurationWindowB& b) {
    b.ftp.txtFtpName.onChange = [&b] { ftpNameRule(b); };
    b.SaveFtpConfigSettings = [&b] { toolbox::SaveFtpConfigSettings(b); };
}

void RefreshFtpServerList(frame::Program& program) {
    frame::MainWindow& w = frame::mainWindow(program);
    ui::ComboBox& combo = w.comboFtpServerNames;
    ui::Data& servers = w.dataFtpSettings;
    ui::TextBox& selection = w.txtFtpServerSelection;

    combo.clear();
    servers.setRecordSource("FtpSettings");
    servers.refresh();
    servers.moveFirst();
    // Fewer than five rows: the list holds those there are.
    for (int i = 0; i < 5 && !servers.eof(); ++i) {
        combo.addItem(servers.text("FtpServerName"));
        servers.moveNext();
    }
    // A stored selection that names no entry selects none.
    const long long stored = text::RoundHalfEven(text::Val(selection.text()));
    const int index = stored >= 0 && stored < combo.listCount() ? static_cast<int>(stored) : -1;
    if (index >= 0) combo.setListIndex(index);

    // The selected slot's server is the row at its own position.
    servers.refresh();
    if (index < 0) return;
    servers.moveFirst();
    for (int i = 0; i < index && !servers.eof(); ++i) servers.moveNext();
}

void SaveFtpConfigSettings(ConfigurationWindowB& b) {
    FtpEditorControls& f = b.ftp;
    try {
        db::Transaction transaction(b.program().database);
        ui::Data& row = f.dataFtpSettings;
        row.edit();
        row.setField("FtpServerName", f.txtFtpName.text());
        row.setField("FtpServerID", f.eServer.text());
        row.setField("FtpServerUserID", f.eUser.text());
        // The box holds the clear password; the data layer stores it protected.
        row.setField("FtpServerPassword", f.ePass.text());
        row.setField("FtpServerDir", f.eServerDir.text());
        row.setField("FtpAutoUploadUponConnect", f.chkFtpAutoUploadUponConnect.checked());
        row.setField("FtpPassiveModeCheck", f.chkFtpPassiveMode.checked());
        row.setField("FtpSendPathExtension", f.chkFtpSendPathExtension.checked());
        row.update();
        transaction.commit();
    } catch (const db::Error&) {
        throw;  // rolled back as the transaction went out of scope; the caller says it
    } catch (const std::exception&) {
        // Rolled back as the transaction goes out of scope; the Toolbox closes all the same.
    }
}

}  // namespace vb::toolbox
