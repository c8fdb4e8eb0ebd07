#pragma once
// The folder fields of frmConfiguration and the Grundig routing table: the "--->" buttons that
// take the browsed folder, the routing rows' numbers and the choice between work numbers and
// exc/asg numbers (the hidden mode box reads "W" or "S"). The processing pass reads these
// boxes directly.
namespace vb::toolbox {

class ConfigurationWindow;

void WirePathFieldRules(ConfigurationWindow& window);

}  // namespace vb::toolbox
