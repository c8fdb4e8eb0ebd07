#pragma once
// The author profile's switches on frmConfiguration: Priority, Query, Use Grundig Data and Use
// Grundig Paths write their hidden flag boxes and keep each other consistent (Grundig Paths
// needs Grundig Data and excludes Query); the scope box sets the profile buttons' tool tips.
namespace vb::toolbox {

class ConfigurationWindow;

void WireAuthorSwitches(ConfigurationWindow& window);

}  // namespace vb::toolbox
