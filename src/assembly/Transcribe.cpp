/*
 * Turns what happens in the running application into transcript lines. An observer registers
 * itself with the application when built; text changes in the main window become status, progress
 * or FTP lines, and windows shown or hidden become window lines. It holds plain references, so the
 * application and the transcript must both outlive it.
 */
#include "assembly/Transcribe.h"

#include <string>
#include <utility>

#include "frame/MainWindow.h"
#include "frame/ProgramState.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "transport/FtpScreen.h"

namespace vb::assembly {

namespace {

class ProgramWatcher final : public ui::Observer {
public:
    ProgramWatcher(ui::Application& app, ui::headless::Transcript& transcript) : app_(app), transcript_(transcript) {
        app_.addObserver(*this);
    }
    ~ProgramWatcher() override { app_.removeObserver(*this); }

    void controlChanged(ui::Control& c, ui::Prop p) override {
        if (p != ui::Prop::Text) return;
        auto* main = dynamic_cast<frame::MainWindow*>(&c.form());
        // Text changes in other windows end here, as the cast gives null for them.
        if (!main) return;
        // The FTP screen's status line, hidden as it is, tells what the FTP connection did.
        if (auto* screen = main->part<transport::FtpScreenControls>(); screen && &c == &screen->eMessage) {
            // An emptied FTP line is not written, but a repeated one is: unlike the status, it
            // does not go through note.
            if (!c.displayText().empty()) transcript_.add("ftpstatus", c.displayText());
            return;
        }
        // The status and the progress text beneath it, each as it changes.
        if (&c == &main->lblShapeMessage) note("status", status_, c.displayText());
        if (&c == &main->lblProgress) note("progress", progress_, c.displayText());
    }

    void formChanged(ui::Form& f, ui::FormChange what) override {
        if (what == ui::FormChange::Shown) transcript_.add("window", f.name() + " shown");
        if (what == ui::FormChange::Hidden) transcript_.add("window", f.name() + " hidden");
    }

private:
    void note(const char* kind, std::string& last, std::string now) {
        // A text set again to the same value adds nothing: "A", "A", "B" gives two lines.
        if (now == last) return;
        last = std::move(now);
        transcript_.add(kind, last);
    }

    ui::Application& app_;
    ui::headless::Transcript& transcript_;
    // Both start at the idle text, so a first change to that same text is not written.
    std::string status_ = frame::status::Idle;
    std::string progress_ = frame::status::Idle;
};

}  // namespace

std::unique_ptr<ui::Observer> transcribeProgram(ui::Application& app, ui::headless::Transcript& transcript) {
    return std::make_unique<ProgramWatcher>(app, transcript);
}

}  // namespace vb::assembly
