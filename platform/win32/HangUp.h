#pragma once
// The hang-up signal (SIGHUP: the terminal the program was started from closed, the session
// logged out) ends the program as the termination signal does: SDL turns SIGINT and SIGTERM into
// its quit event, which the message layer makes WM_CLOSE for every window, so the program shuts
// down in its usual order and saves the player's data. SDL leaves SIGHUP alone, and its default
// action ends the process at once, without that save.
//
// The layer's handler raises SIGTERM in its place. It is installed only where it changes nothing
// else: when SIGHUP has its default action (a program started under nohup, which ignores it,
// keeps ignoring it) and SIGTERM has a handler (SDL's; without one SIGTERM would end the process
// just as SIGHUP would). What the layer does not emulate: the system's hang-up of a console
// window; there is none.
namespace Platform {

// Installs the handler (see above); true when it is installed. Installing twice is harmless.
bool InstallHangUpHandler();
// Gives SIGHUP back its previous action when the handler is installed.
void RemoveHangUpHandler();

} // namespace Platform
