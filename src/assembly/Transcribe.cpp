#include "assembly/Transcribe.h"

#include "frame/ProgramState.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

namespace vb::assembly {

namespace {

class ProgramWatcher final : public ui::Observer {
public:
    ProgramWatcher(ui::Application& app, ui::headless::Transcript& transcript) : app_(app), transcript_(transcript) {
        app_.addObserver(*this);
    }
    ~ProgramWatcher() override { app_.removeObserver(*this); }

    void controlChanged(ui::Control& c, ui::Prop p) override {
        // The FTP screen's status line, hidden as it is, tells what the FTP connection did.
        if (p == ui::Prop::Text && c.name() == "eMessage" && c.form().name() == "frmMain") {
            if (!c.displayText().empty()) transcript_.add("ftpstatus", c.displayText());
            return;
        }
        if (p != ui::Prop::Text || c.name() != "lblShapeMessage" || c.form().name() != "frmMain") return;
        std::string now = c.displayText();
        if (now == status_) return;
        status_ = now;
        transcript_.add("status", now);
    }

    void formChanged(ui::Form& f, ui::FormChange what) override {
        if (what == ui::FormChange::Shown) transcript_.add("window", f.name() + " shown");
        if (what == ui::FormChange::Hidden) transcript_.add("window", f.name() + " hidden");
    }

private:
    ui::Application& app_;
    ui::headless::Transcript& transcript_;
    std::string status_ = frame::status::Idle;
};

}  // namespace

std::unique_ptr<ui::Observer> transcribeProgram(ui::Application& app, ui::headless::Transcript& transcript) {
    return std::make_unique<ProgramWatcher>(app, transcript);
}

}  // namespace vb::assembly
