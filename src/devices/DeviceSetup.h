#pragma once
// What every recorder setup operation shares: the Toolbox window it runs on, the drive letter
// box of the Settings tab, the message box of the Toolbox and the move of the focus to the
// hidden focus box.
#include <string>

#include "frame/Program.h"
#include "platform/ui/Dialogs.h"
#include "toolbox/ToolboxWindows.h"

namespace vb::devices {

inline constexpr const char* ConfigurationTitle = "Voxbridge - Configuration";

// The Toolbox window that holds the recorder setup tabs.
toolbox::ConfigurationWindow& setupWindow(frame::Program& program);

// The text of the Settings tab's recorder drive letter box, as it stands.
std::string driveLetterText(frame::Program& program);

// Whether the drive the letter box names holds a Grundig recorder's configuration file, with
// the drives as they are now; and the box that tells it does not.
bool grundigPresent(frame::Program& program);
void noGrundig(frame::Program& program);

// Moves the focus to the Toolbox's hidden focus box; a failure is ignored.
void focusSink(frame::Program& program);

// A box with the OK button alone; its answer goes to MsgBoxAnswer.
void tell(frame::Program& program, const std::string& text, ui::Icon icon = ui::Icon::Information);

// While it lives, the Toolbox's tab strip and Close menu are disabled, so no other Toolbox
// action starts during an operation that pauses.
class ToolboxBusy {
public:
    explicit ToolboxBusy(frame::Program& program);
    ~ToolboxBusy();
    ToolboxBusy(const ToolboxBusy&) = delete;
    ToolboxBusy& operator=(const ToolboxBusy&) = delete;

private:
    toolbox::ConfigurationWindow& window_;
};

// While it lives, the Grundig editor is hidden behind the wait notice, which shows `caption`,
// and the Toolbox is busy; afterwards the editor shows again and the notice goes.
class GrundigBusyDisplay {
public:
    GrundigBusyDisplay(frame::Program& program, const char* caption);
    ~GrundigBusyDisplay();
    GrundigBusyDisplay(const GrundigBusyDisplay&) = delete;
    GrundigBusyDisplay& operator=(const GrundigBusyDisplay&) = delete;

private:
    ToolboxBusy busy_;
    toolbox::GrundigDataTabControls& tab_;
};

}  // namespace vb::devices
