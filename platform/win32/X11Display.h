#pragma once
// What the window layer asks the X server itself, where SDL has no call for it: the name of
// the display a window is on, raising a window of another process, and noticing that the
// display went away. Internal to the layer.
#include <string>

struct _XDisplay;

namespace Platform::X11 {

// The display's name as the connection was opened ("host:0.0" or ":99").
std::string GetDisplayName(_XDisplay* display);
// Opens the named display (empty: $DISPLAY), and when the window's _NET_WM_PID is the
// process, maps and raises it and asks the window manager to activate it. Errors of the
// display (a window that is gone) are ignored. True when the request was sent.
bool RaiseWindowOfProcess(const std::string& display, unsigned long window, long process);
// Installs (and takes back) the handler of a lost display connection; see
// SetDisplayLostHandler.
void InstallDisplayLostHandler();
void RemoveDisplayLostHandler();

} // namespace Platform::X11
