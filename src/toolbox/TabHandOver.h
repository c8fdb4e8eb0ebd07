#pragma once
// The tab strip of the two Toolbox windows: which frames each tab shows, and the hand-over
// between the windows when a tab is chosen that the other window serves. The hand-over selects
// the tab on the other window's strip directly, which runs that strip's own tab rule.
namespace vb::toolbox {

class ConfigurationWindow;
class ConfigurationWindowB;

void ShowToolboxTab(ConfigurationWindow& window, int tab);
void ShowToolboxTab(ConfigurationWindowB& window, int tab);

}  // namespace vb::toolbox
