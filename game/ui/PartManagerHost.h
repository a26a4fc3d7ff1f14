#pragma once
// The controls' host over the game shell's part manager: its named values, the common sound
// part's effects and its display-mode switch. A screen installs it while it runs, unless a host
// is already there (a test's, or another screen's), and removes only the one it installed.
//
// Main thread only.
class CHotelPartManager;

namespace HotelUi {

// Installs a host over the part manager when none is installed.
void InstallPartManagerHost(CHotelPartManager* partManager);
// Uninstalls the host InstallPartManagerHost made, if it is still the installed one.
void RemovePartManagerHost();

} // namespace HotelUi
