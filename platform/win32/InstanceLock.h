#pragma once
// The single-instance guard, shaped after creating a named mutex and asking whether it
// already existed. The name becomes a lock file in $XDG_RUNTIME_DIR (else in the fallback
// folder given by the caller) held with flock: only this user can make or take it, and the
// lock goes away with the process.
#include <string>

namespace Platform {

struct InstanceLockRecord;
using HINSTANCELOCK = InstanceLockRecord*;

// Opens (creating with mode 0600, never through a link) the lock file for name and tries to
// take the lock. *alreadyExists is true when another process holds it. Returns the handle
// (keep it open for the life of the instance), or nullptr when the file cannot be opened.
HINSTANCELOCK CreateInstanceLock(const std::string& name, const std::string& fallbackFolder, bool* alreadyExists);
// Releases the lock and closes the file; nullptr is ignored.
void CloseInstanceLock(HINSTANCELOCK lock);
// The lock file a name maps to (for tests and diagnostics); empty when no folder is known.
std::string GetInstanceLockPath(const std::string& name, const std::string& fallbackFolder);

} // namespace Platform
