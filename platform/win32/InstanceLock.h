#pragma once
// The single-instance guard, shaped after creating a named mutex, asking whether it already
// existed, and bringing the window of the copy that holds it to the front.
//
// The name becomes a lock file "<name>.lock" in the folder the caller gives (the application
// passes its user data folder, where the log, the configuration and the profiles live that two
// copies would fight over; an empty folder is the current directory), held with flock: only
// this user can make or take it, and the lock goes away with the process. Every start of the
// same user finds it there, whatever the environment says about run-time folders (sudo, ssh
// and desktop sessions differ in XDG_RUNTIME_DIR, not in the data folder).
//
// A folder that cannot be written (read-only data folder or mount) still keeps a second copy
// out: an existing lock file is opened for reading, and without one the folder itself is
// locked (flock needs no write permission). Only when neither can be opened or locked does
// CreateInstanceLock fail, and it then says why.
//
// The holder writes a record into the lock file when it could open it for writing: its
// process id, and once it publishes one, its window and the display that shows it. A second
// copy reads the record to bring that window to the front. SDL can only raise windows of its
// own process, so on X11 the layer asks the X server itself: it raises the window and asks the
// window manager to activate it (_NET_ACTIVE_WINDOW), and only when the window's _NET_WM_PID
// names the holder, so that a stale record raises nothing. Not emulated: raising under another
// video driver (Wayland without XWayland, offscreen) or without a record (a read-only folder);
// ActivateInstanceHolder then answers false and nothing else happens.
#include <string>

#include "platform/win32/Window.h"

namespace Platform {

struct InstanceLockRecord;
using HINSTANCELOCK = InstanceLockRecord*;

// Opens (creating with mode 0600, never through a link) the lock file for name in the folder
// and tries to take the lock. *alreadyExists is true when another process holds it; the
// handle is returned then as well (keep the holder's handle open for the life of the
// instance; a second copy may use its handle to activate the holder). Returns nullptr, with
// the reason in *error, when no lock can be opened or taken.
HINSTANCELOCK CreateInstanceLock(const std::string& name, const std::string& folder, bool* alreadyExists,
                                 std::string* error = nullptr);
// Releases the lock and closes the file; nullptr is ignored.
void CloseInstanceLock(HINSTANCELOCK lock);
// The lock file a name maps to in the folder ("./<name>.lock" for an empty folder).
std::string GetInstanceLockPath(const std::string& name, const std::string& folder);

// The holder records its window (SDL mode, X11) so that a second copy can bring it to the
// front. Does nothing for a handle that does not hold the lock, for a read-only lock and for
// a window the layer cannot name to the display.
void PublishInstanceWindow(HINSTANCELOCK lock, WindowHandle window);
// With the handle of a copy that found the lock taken: raises and activates the holder's
// published window. True when the request went to the display.
bool ActivateInstanceHolder(HINSTANCELOCK lock);

} // namespace Platform
