/*
 * Sets up the tab strip, the focus box and the folder browser that both windows use.
 */
#include "toolbox/ToolboxChrome.h"

#include "toolbox/ToolboxTab.h"

namespace vb::toolbox {

namespace {
// A null holder puts the frame on the form itself; its name is the same either way.
ui::Frame& browserFrame(ui::Form& form, ui::Control* holder, ui::Rect place) {
    return holder ? form.addIn<ui::Frame>(*holder, "frameBrowseToPaths", place)
                  : form.add<ui::Frame>("frameBrowseToPaths", place);
}
}  // namespace

ToolboxChrome::ToolboxChrome(ui::Form& form) : ControlSet(form) {
    for (const char* caption : ToolboxTabCaptions) tabConfiguration.addTab(caption);
    // Comes after the loop because the tab must exist before it can be selected.
    tabConfiguration.setSelectedIndex(1);
    txtFocus.setTabIndex(0);
}

FolderBrowser::FolderBrowser(ui::Form& form, ui::Control* holder, ui::Rect place)
    : ControlSet(form), frameBrowseToPaths(browserFrame(form, holder, place)) {
    frameBrowseToPaths.setCaption("Browse to paths");
    captioned(cmdPathRefresh, "Refresh", "Refresh the drive list");
}

}  // namespace vb::toolbox
