// The FTP screen's automatic dispatch: on its timer, the next slot's files to their server.
#include "transport/FtpScreen.h"

#include "frame/CrossWindowControls.h"
#include "frame/ProgramState.h"
#include "frame/ProgramStatus.h"
#include "platform/fs/FileSystem.h"
#include "transport/FtpTexts.h"

namespace vb::transport {

namespace t = ftptexts;

// ---- the automatic dispatch ----------------------------------------------------------------

void FtpScreen::RunAutomaticFtpTransport() {
    frame::ProgramState& s = program_.state;
    if (frame::ProgramStatus(program_) != frame::status::Idle || w.frameFtp.visible()) return;
    // No Toolbox in this program: no automatic upload was asked for.
    ui::CheckBox* autoUpload = frame::fromToolbox::chkAutoFtpUpload(program_);
    if (!autoUpload || !autoUpload->checked()) return;
    if (c.bConnect.caption() == t::Disconnect) return;

    if (s.Transport.FtpSlot < 1 || s.Transport.FtpSlot > 5) s.Transport.FtpSlot = 1;
    s.Transport.FtpSlotFirstFile.clear();
    if (auto names = program_.files.listFiles(frame::folders::FtpSlotFolder(s.Transport.FtpSlot), "*.*"))
        for (const auto& name : *names)
            if (IsStagedDictation(name)) {
                s.Transport.FtpSlotFirstFile = name;
                break;
            }
    ui::ComboBox& combo = w.comboFtpServerNames;
    const int index = s.Transport.FtpSlot - 1;
    if (!s.Transport.FtpSlotFirstFile.empty() && index < combo.listCount()) {
        // The server choice runs even when the entry is selected already.
        if (combo.listIndex() == index) ServerChoice();
        else combo.setListIndex(index);
        if (!combo.list(index).empty()) {
            c.bConnect.click();
            if (!s.Transport.FtpConnectFailed) {
                pause(1000);
                c.bList.click();
                c.cmdFtpListToUpload.click();
                c.bUpload.click();
            }
        }
    }
    s.Transport.FtpSlot = s.Transport.FtpSlot + 1 == 6 ? 1 : s.Transport.FtpSlot + 1;
    w.tmrFtpTransport.setInterval(10000);
    w.tmrFtpTransport.setEnabled(true);
}

}  // namespace vb::transport
