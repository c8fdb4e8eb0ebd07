#pragma once
// The demographics panel's controls, which the processing subsystem adds into the main window's
// frameQuery when it registers. The main window keeps them as one of its parts; the rest of the
// panel (frameQuery itself, the Sending light, the three hidden boxes) are the window's own.
#include "frame/MainWindow.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Lists.h"

namespace vb::processing {

struct QueryPanelControls {
    ui::Frame& frameQueryAuthorInfo;
    ui::Label &lblTagwell, &lblTM, &lblAuthor, &lbllWorktype, &lblSecretary, &lblSubject, &lblPriority, &lblSendTo;
    ui::ComboBox& comboQueryAuthorName;
    ui::TextBox &txtWorktype, &txtSecretary, &txtSubject;
    ui::CheckBox& chkPriority;
    ui::ComboBox& comboQuerySendToChoices;
    ui::CommandButton &cmdQueryDone, &cmdSendAll;
};

// The panel of the program's main window, or nullptr when the processing has not added it.
inline QueryPanelControls* findQueryPanel(const frame::Program& program) {
    frame::MainWindow* w = frame::findMainWindow(program);
    return w ? w->part<QueryPanelControls>() : nullptr;
}
// The same; throws std::out_of_range when there is none.
inline QueryPanelControls& queryPanel(const frame::Program& program) {
    QueryPanelControls* c = findQueryPanel(program);
    if (!c) throw std::out_of_range("the main window has no demographics panel");
    return *c;
}

}  // namespace vb::processing
