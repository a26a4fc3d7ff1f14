// What the program tests' X tools (closewindow, xwindows) ask of a window: its title whatever
// encoding its client stored it in, whether it is a dialog, and a polite request to close it.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace XWindowLookup {

// The window's title as UTF-8: _NET_WM_NAME (always UTF-8) when the window has one, else
// WM_NAME in whatever encoding it was stored (STRING, UTF8_STRING, COMPOUND_TEXT). Empty when
// the window has no title (or is gone).
std::string Title(Display* display, Window window);

// Whether the window says it is a dialog (_NET_WM_WINDOW_TYPE_DIALOG), as a message box does.
bool IsDialog(Display* display, Window window);

// Whether the window is mapped and its parents too.
bool IsShown(Display* display, Window window);

// The window and every window below it, depth first (the window first). A window manager
// puts the client's window, which holds the title, inside a frame of its own.
std::vector<Window> WindowsBelow(Display* display, Window window);

// The first window under the root (the top-level windows and their descendants) with that
// title, or 0.
Window FindTitled(Display* display, const std::string& title);

// Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
void SendClose(Display* display, Window window);

} // namespace XWindowLookup
