/*
 * Installs the transport operations on the program. The two lambdas share ownership of the pass
 * and the screen, so both objects live as long as the operations that call them.
 */
#include "transport/AddTransport.h"

#include <memory>

#include "frame/MainWindow.h"
#include "platform/ftp/CurlEngine.h"
#include "transport/FtpScreen.h"

namespace vb::transport {

void AddTransport(frame::Program& program, TransportHooks hooks) {
    auto pass = std::make_shared<TransportPass>(program, std::move(hooks));
    program.ops.TransportPendingDictations = [pass] { pass->TransportPendingDictations(); };

    // An engine set beforehand is kept; the screen holds a reference to it.
    if (!program.ftpEngine) program.ftpEngine = std::make_shared<ftp::CurlEngine>();
    auto screen = std::make_shared<FtpScreen>(program, *program.ftpEngine);
    frame::Program* p = &program;
    // Ticks never overlap: the timer is off while the dispatch runs, pauses included.
    program.ops.DispatchFtp = [p, screen] {
        ui::Timer& timer = frame::mainWindow(*p).tmrFtpTransport;
        timer.setEnabled(false);
        screen->RunAutomaticFtpTransport();
        timer.setEnabled(true);
    };
}

}  // namespace vb::transport
