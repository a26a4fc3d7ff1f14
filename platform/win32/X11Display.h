#pragma once
// What the window layer asks the X server itself, where SDL has no call for it: the name of
// the display a window is on, raising a window of another process, and noticing that the
// display went away. Internal to the layer.
#include <string>

struct _XDisplay;
struct SDL_Window;
union SDL_Event;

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
// Asks the X server to tell when the window is covered entirely by others and when it shows
// again (its visibility notices); nothing for a window of another video driver.
void WatchVisibility(SDL_Window* window);
// For one of SDL's system events: the X window it is a visibility notice for and whether the
// window is now covered entirely; false for any other event.
bool VisibilityNotice(const SDL_Event& event, unsigned long& window, bool& covered);
// The X window of an SDL window; 0 when it has none.
unsigned long X11WindowOf(SDL_Window* window);

} // namespace Platform::X11
